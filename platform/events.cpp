/*
 * Records, per class name, the names of the events that class handles.
 */
#include "events.h"

#include "exceptions.h"

#include <QHash>

namespace platform {

namespace {

QHash<QString, QStringList> &handlers()
{
    // A function-local static, so registrations from other static initialisers find the table
    // already built.
    static QHash<QString, QStringList> record;
    return record;
}

} // namespace

void registerEventHandlers(const QString &className, const QStringList &eventNames)
{
    // Registering a class again replaces its list; it does not merge.
    handlers().insert(className, eventNames);
}

bool isEventImplemented(const QString &className, const QString &eventName)
{
    const auto it = handlers().constFind(className);
    if (it == handlers().cend())
        throw NilObjectException(QStringLiteral("the event record of class %1").arg(className));
    return it->contains(eventName);
}

} // namespace platform

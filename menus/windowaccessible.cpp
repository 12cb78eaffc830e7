/*
 * Installs, at most once per process, an accessibility factory that answers for a QMainWindow
 * widget with a ShownChildrenAccessible in the Window role, and for any other class with nothing.
 */
#include "windowaccessible.h"

#include "platform/shownchildrenaccessible.h"

#include <QMainWindow>

namespace menus {

namespace {

QAccessibleInterface *makeWindowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(QMainWindow::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new platform::ShownChildrenAccessible(static_cast<QWidget *>(object),
                                                    QAccessible::Window);
    return nullptr;
}

} // namespace

void installWindowAccessible()
{
    // The static's initialiser runs only once, so repeated calls never install the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(&makeWindowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace menus

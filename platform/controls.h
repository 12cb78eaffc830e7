#pragma once

#include "exceptions.h"

#include <QObject>

namespace platform {

// The window keeps its controls under their names. A lookup that finds
// nothing raises NilObjectException; one that finds another kind raises
// TypeMismatchException.
template <class Control> Control *findControl(const QObject *window, const QString &name)
{
    if (!window)
        throw NilObjectException(QStringLiteral("the window of control %1").arg(name));
    QObject *found = window->findChild<QObject *>(name);
    if (!found)
        throw NilObjectException(QStringLiteral("control %1").arg(name));
    auto *typed = qobject_cast<Control *>(found);
    if (!typed)
        throw TypeMismatchException(name, Control::staticMetaObject.className());
    return typed;
}

} // namespace platform

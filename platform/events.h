#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The record of which events each of the program's classes handles itself.
// Classes register once, while the program's static initialisers run.
void registerEventHandlers(const QString &className, const QStringList &eventNames);

// Whether `className` handles the event `eventName`. Asking about a class
// that never registered raises NilObjectException.
bool isEventImplemented(const QString &className, const QString &eventName);

} // namespace platform

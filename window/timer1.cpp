/*
 * Builds the window's timer and lets it record its owning window.
 */
#include "timer1.h"

namespace eventsum {

wrapper_Timer1::wrapper_Timer1(QObject *parent)
    : platform::Timer(parent)
{
}

void wrapper_Timer1::SetWindow(QWidget *owner)
{
    // The QPointer clears itself when the window is destroyed, so Window() then gives nullptr.
    m_ownerWindow = owner;
}

} // namespace eventsum

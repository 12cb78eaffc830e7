#include "timer.h"

namespace platform {

Timer::Timer(QObject *parent)
    : QObject(parent)
{
    // A coarse timer may be 5 % late; the period is part of what users see.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::onTimeout);
}

TimerMode Timer::mode() const
{
    if (!m_timer.isActive())
        return TimerMode::Off;
    return m_timer.isSingleShot() ? TimerMode::Single : TimerMode::Multiple;
}

void Timer::setMode(TimerMode mode)
{
    switch (mode) {
    case TimerMode::Off:
        m_timer.stop();
        return;
    case TimerMode::Single:
    case TimerMode::Multiple:
        // QTimer honours a changed single-shot flag at its next timeout, so a
        // running countdown carries on untouched.
        m_timer.setSingleShot(mode == TimerMode::Single);
        if (!m_timer.isActive())
            m_timer.start();
        return;
    }
}

void Timer::setPeriod(int milliseconds)
{
    m_timer.setInterval(milliseconds); // a running timer starts its new period at once
}

void Timer::onTimeout()
{
    // A single-shot QTimer is already inactive here, so mode() reads Off
    // inside the handler, as it should after a Single tick.
    if (m_enabled)
        Q_EMIT action();
}

} // namespace platform

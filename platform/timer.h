#pragma once

#include <QObject>
#include <QTimer>

namespace platform {

// The numbers are what callers pass: 0, 1 and 2.
enum class TimerMode : int { Off = 0, Single = 1, Multiple = 2 };

// A timer that raises `action` one period after it is switched to Single (and
// then turns itself Off), or every period while it is Multiple.
//
// Switching between Single and Multiple while the timer runs keeps the
// countdown already under way, and so does setting the mode it already has:
// pressing "Start" twice must not push the next tick further away.
class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(QObject *parent = nullptr);

    TimerMode mode() const;
    void setMode(TimerMode mode);

    int period() const { return m_timer.interval(); }
    void setPeriod(int milliseconds);

    // A disabled timer keeps its mode but raises no action.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Milliseconds until the next action, or -1 while Off.
    int remainingTime() const { return m_timer.remainingTime(); }

Q_SIGNALS:
    void action();

private:
    void onTimeout();

    QTimer m_timer;
    bool m_enabled = true;
};

} // namespace platform

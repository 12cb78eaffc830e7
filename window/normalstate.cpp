#include "normalstate.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace eventsum {

namespace {

constexpr Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;

// On Wayland a compositor that leaves the title bar to the client gets it from
// Qt's own decoration, which offers a maximise button whatever the window's
// hints say and passes a click straight to the compositor. The compositor then
// configures the window maximised, at the size of its work area, and xdg-shell
// requires the window to take exactly that size: clamped to its fixed size,
// the window is a protocol error and the compositor ends the connection. So
// once maximising is asked for, the window may take any size for the
// configure that answers; then it asks to be normal again and gets its own
// size and place back.
class NormalStateKeeper : public QObject
{
public:
    explicit NormalStateKeeper(QWidget *window)
        : QObject(window)
        , m_widget(window)
        , m_wayland(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Show)
            watch(m_widget->windowHandle());
        else if (watched == m_window && event->type() == QEvent::WindowStateChange &&
                 event->spontaneous())
            stateApplied();
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWindow *window)
    {
        if (!window || window == m_window)
            return;
        m_window = window;
        window->installEventFilter(this);
        connect(window, &QWindow::windowStateChanged, this, &NormalStateKeeper::stateRequested);
    }

    // Emitted as soon as anyone asks, before the compositor has answered.
    void stateRequested(Qt::WindowState state)
    {
        if (m_wayland && state == Qt::WindowMaximized)
            allowAnySize();
    }

    // The state the window system has put the window in.
    void stateApplied()
    {
        if (m_window->windowStates() & enlarged) {
            // Asked only now: before the compositor has applied a state, Qt
            // has nothing to undo and would tell it nothing. Asked once: a
            // compositor that insists keeps the window as it wants it.
            if (!m_askedForNormal) {
                m_askedForNormal = true;
                QMetaObject::invokeMethod(this, &NormalStateKeeper::askForNormal,
                                          Qt::QueuedConnection);
            }
        } else if (m_askedForNormal) {
            m_askedForNormal = false;
            keepFixedSize();
        }
    }

    void askForNormal()
    {
        if (m_window)
            m_window->setWindowStates(Qt::WindowNoState);
    }

    void allowAnySize()
    {
        if (!m_window)
            return;
        m_anySize = true;
        m_window->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }

    void keepFixedSize()
    {
        if (!m_anySize || !m_window)
            return;
        m_anySize = false;
        m_window->setMaximumSize(m_widget->maximumSize());
    }

    QWidget *m_widget;
    QPointer<QWindow> m_window;
    const bool m_wayland;
    bool m_anySize = false;
    bool m_askedForNormal = false;
};

} // namespace

void keepNormalState(QWidget *window)
{
    new NormalStateKeeper(window);
}

} // namespace eventsum

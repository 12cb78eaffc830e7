#include "screenfit.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>

namespace eventsum {

namespace {

// The size of a scroll area that shows `content` within `room`, with a scroll
// bar on each side that does not fit; a bar takes `bar` of the other side.
QSize scrolledSize(QSize content, QSize room, int bar)
{
    bool vertical = content.height() > room.height();
    bool horizontal = content.width() > room.width();
    if (vertical && !horizontal)
        horizontal = content.width() + bar > room.width();
    if (horizontal && !vertical)
        vertical = content.height() + bar > room.height();
    return QSize(qMin(content.width() + (vertical ? bar : 0), room.width()),
                 qMin(content.height() + (horizontal ? bar : 0), room.height()));
}

class ScreenFit : public QObject
{
public:
    explicit ScreenFit(QMainWindow *window)
        : QObject(window)
        , m_window(window)
        , m_content(window->centralWidget())
    {
        window->installEventFilter(this);
        refit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            // A window manager's frame shows as a move; another screen as
            // a change of screen.
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::ScreenChangeInternal:
                watchScreen();
                refitLater();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchScreen()
    {
        QScreen *screen = m_window->screen();
        if (screen == m_screen)
            return;
        if (m_screen)
            disconnect(m_screen, nullptr, this, nullptr);
        m_screen = screen;
        if (screen)
            connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFit::refitLater);
    }

    void refitLater()
    {
        if (m_refitPending)
            return;
        m_refitPending = true;
        QMetaObject::invokeMethod(this, &ScreenFit::refit, Qt::QueuedConnection);
    }

    // The room the screen leaves the central widget: its free area less the
    // window's frame and whatever the window shows beside the central widget.
    QSize room() const
    {
        QSize room = m_window->screen()->availableGeometry().size();
        if (const QWindow *handle = m_window->windowHandle()) {
            const QMargins frame = handle->frameMargins();
            room -= QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
        }
        m_window->layout()->activate();
        room -= m_window->maximumSize() - m_window->centralWidget()->maximumSize();
        return room;
    }

    void refit()
    {
        m_refitPending = false;
        if (!m_content || !m_window->screen())
            return;
        const QSize content = m_content->size();
        const QSize room = this->room();
        if (content.width() <= room.width() && content.height() <= room.height()) {
            unwrap();
            return;
        }
        QScrollArea *area = wrap();
        area->setFixedSize(scrolledSize(
            content, room, area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area)));
    }

    QScrollArea *wrap()
    {
        if (m_area)
            return m_area;
        QWidget *focus = m_window->focusWidget();
        m_window->takeCentralWidget();
        m_area = new QScrollArea;
        m_area->setFrameShape(QFrame::NoFrame);
        // Only a frame around the content: the keyboard passes it by, as it
        // would the window itself, and Tab still brings each control into
        // view (QScrollArea::focusNextPrevChild).
        m_area->setFocusPolicy(Qt::NoFocus);
        m_area->setWidget(m_content);
        m_window->setCentralWidget(m_area);
        if (focus)
            focus->setFocus();
        return m_area;
    }

    void unwrap()
    {
        if (!m_area)
            return;
        QWidget *focus = m_window->focusWidget();
        m_window->takeCentralWidget();
        m_area->takeWidget();
        m_window->setCentralWidget(m_content);
        m_content->show();
        delete m_area;
        if (focus)
            focus->setFocus();
    }

    QMainWindow *m_window;
    QPointer<QWidget> m_content;
    QPointer<QScrollArea> m_area;
    QPointer<QScreen> m_screen;
    bool m_refitPending = false;
};

} // namespace

void fitToScreen(QMainWindow *window)
{
    new ScreenFit(window);
}

} // namespace eventsum

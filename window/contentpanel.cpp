#include "contentpanel.h"

#include "contentpanelaccessible.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

namespace eventsum {

namespace {

// An edge anchored on both sides stretches; anchored on the far side only, it
// moves; otherwise it stays where it was put.
int anchoredStart(int start, int oldExtent, int newExtent, bool nearEdge, bool farEdge)
{
    if (farEdge && !nearEdge)
        return start + (newExtent - oldExtent);
    return start;
}

// Two pixels wide, just outside the button, so that the button itself keeps
// the style's look.
constexpr int ringWidth = 2;

QRect ringAround(const QWidget *control)
{
    return control->geometry().adjusted(-ringWidth, -ringWidth, ringWidth, ringWidth);
}

int anchoredLength(int length, int oldExtent, int newExtent, bool nearEdge, bool farEdge)
{
    if (nearEdge && farEdge)
        return qMax(0, length + (newExtent - oldExtent));
    return length;
}

} // namespace

ContentPanel::ContentPanel(QWidget *parent)
    : QWidget(parent)
{
    installContentPanelAccessible();
    connect(qApp, &QApplication::focusChanged, this, &ContentPanel::focusChanged);
}

void ContentPanel::changeEvent(QEvent *event)
{
    // The panel sets no font of its own: it inherits the desktop's, so a
    // change of its font is a change of the desktop's.
    if (event->type() == QEvent::FontChange)
        Q_EMIT desktopFontChanged();
    QWidget::changeEvent(event);
}

void ContentPanel::setBackgroundColour(const QColor &colour)
{
    m_background = colour;
    update();
}

void ContentPanel::setFocusRingColour(const QColor &colour)
{
    m_focusRing = colour;
    update();
}

bool ContentPanel::hasRing(const QWidget *control) const
{
    // Qt marks the window when the keyboard moves the focus; styles read
    // the mark as State_KeyboardFocusChange.
    return isButton(control) && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool ContentPanel::isButton(const QWidget *control) const
{
    return control && control->parentWidget() == this && qobject_cast<const QPushButton *>(control);
}

bool ContentPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Qt keeps the mark until the window closes; here a press of the mouse
    // on a button takes it back. The focus has moved by then.
    if (event->type() == QEvent::MouseButtonPress &&
        window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
        if (QWidget *focused = QApplication::focusWidget(); isButton(focused)) {
            update(ringAround(focused));
            focused->update(); // and the style's own hint
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ContentPanel::focusChanged(QWidget *old, QWidget *now)
{
    for (const QWidget *control : {old, now}) {
        if (isButton(control))
            update(ringAround(control));
    }
}

void ContentPanel::place(QWidget *control, const QRect &geometry, Anchors anchors)
{
    if (qobject_cast<QPushButton *>(control))
        control->installEventFilter(this);
    control->setGeometry(geometry);
    m_placements.append({control, geometry, size(), anchors});
}

void ContentPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_background);
    // The application's focus widget, not this one's: while the window is
    // not active, no control has the focus and no ring is drawn.
    if (const QWidget *focused = QApplication::focusWidget(); hasRing(focused)) {
        const QRect ring = ringAround(focused);
        const QRect inner = focused->geometry();
        painter.setClipRegion(QRegion(ring).subtracted(inner) & event->region());
        painter.fillRect(ring, m_focusRing);
    }
}

void ContentPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize now = event->size();
    for (const Placement &p : std::as_const(m_placements)) {
        if (!p.control)
            continue;
        const bool left = p.anchors.testFlag(Anchor::Left);
        const bool right = p.anchors.testFlag(Anchor::Right);
        const bool top = p.anchors.testFlag(Anchor::Top);
        const bool bottom = p.anchors.testFlag(Anchor::Bottom);
        const QRect &g = p.geometry;
        p.control->setGeometry(
            anchoredStart(g.x(), p.panelSize.width(), now.width(), left, right),
            anchoredStart(g.y(), p.panelSize.height(), now.height(), top, bottom),
            anchoredLength(g.width(), p.panelSize.width(), now.width(), left, right),
            anchoredLength(g.height(), p.panelSize.height(), now.height(), top, bottom));
    }
}

} // namespace eventsum

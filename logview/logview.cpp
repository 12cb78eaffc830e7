#include "logview.h"

#include "logviewaccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace logview {

namespace {

// QTextDocument's default margin, so the text sits where a stock one puts it.
constexpr int documentMargin = 4;
// Wide enough for the focus frame to be seen at a glance (a keyboard user's
// only sign of where the focus is). The styles' own frames are narrower in
// some styles (Fusion's is one pixel) and draw the palette's colours, which
// a dark palette makes too close to the focus frame's.
constexpr int framePixels = 2;

} // namespace

LogView::LogView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    registerLogViewAccessibility();
    // Reserves the frame's room; drawFrame paints it.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(framePixels);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every paint fills its area with our fixed background colour.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
}

LogView::~LogView()
{
    letOfferedKeepCopies(); // the clipboard may outlive the view
}

void LogView::setText(const QString &text)
{
    const bool atEnd = isAtEnd();
    const QString previous = QAccessible::isActive() ? this->text() : QString();
    letOfferedKeepCopies();
    m_shapes.clear();
    m_layout.setText(text);
    changeSelection(0, 0);
    if (m_layout.isWrapped())
        updateScrollRange(atEnd);
    else
        relayout(); // its first text, if shown
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent changed(this, 0, previous, text);
        QAccessible::updateAccessibility(&changed);
    }
}

void LogView::append(QStringView entry)
{
    if (entry.isEmpty())
        return;
    const bool atEnd = isAtEnd();
    const qsizetype position = length();
    if (!m_layout.isWrapped()) {
        m_layout.append(entry);
        relayout(); // its first text: wrapped now if shown, else when shown
    } else {
        const qsizetype changedLine = m_layout.append(entry);
        updateScrollRange(atEnd);
        // Only the lines the entry changed or began; below them the view
        // stays empty, and a scroll has moved the rest.
        const int scrolled = verticalScrollBar()->value();
        const int top = std::max(0, lineTop(changedLine) - scrolled);
        const int bottom = lineTop(m_layout.lineCount()) - scrolled;
        if (bottom > top)
            viewport()->update(0, top, viewport()->width(), bottom - top);
    }
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent inserted(this, int(position), entry.toString());
        QAccessible::updateAccessibility(&inserted);
    }
}

void LogView::setTextColour(const QColor &colour)
{
    m_textColour = colour;
    viewport()->update();
}

void LogView::setBackgroundColour(const QColor &colour)
{
    m_backgroundColour = colour;
    update(); // the frame's line is a shade of it
    viewport()->update();
}

void LogView::setFocusFrameColour(const QColor &colour)
{
    m_focusFrameColour = colour;
    if (hasFocus())
        update();
}

QString LogView::textBetween(qsizetype start, qsizetype end) const
{
    return m_layout.mid(start, end - start);
}

qsizetype LogView::lineCount() const
{
    return wrapped().lineCount();
}

qsizetype LogView::lineStart(qsizetype line) const
{
    return wrapped().lineStart(line);
}

qsizetype LogView::lineAt(qsizetype position) const
{
    return wrapped().lineOf(position);
}

// Assistive technology asks for one offset after another over a range it
// does not clamp to the log (Qt's bridge for Text.GetRangeExtents): an
// offset past the end answers at once, and the offsets of one line share its
// positions.
QRect LogView::characterRect(qsizetype position) const
{
    if (position < 0 || position > length())
        return QRect();
    const LogLayout &layout = wrapped();
    qsizetype line = m_lastAsked;
    if (line >= layout.lineCount() || position < layout.lineStart(line) ||
        (position >= layout.lineEnd(line) && line + 1 < layout.lineCount()))
        line = m_lastAsked = layout.lineOf(position);
    const std::vector<qreal> &x = m_shapes.positions(layout, line);
    const size_t column = size_t(position - layout.lineStart(line));
    const qreal left = x[column];
    const qreal right = column + 1 < x.size() ? x[column + 1] : left + 1;
    const int top = lineTop(line) - verticalScrollBar()->value();
    return QRect(documentMargin + qFloor(left), top, std::max(1, qCeil(right - left)),
                 layout.lineHeight());
}

qsizetype LogView::positionAt(const QPoint &point) const
{
    const LogLayout &layout = wrapped();
    const int y = point.y() + verticalScrollBar()->value() - documentMargin;
    const qsizetype line =
        y < 0 ? 0 : std::min<qsizetype>(y / layout.lineHeight(), layout.lineCount() - 1);
    const QTextLine shaped = m_shapes.line(layout, line).lineAt(0);
    return layout.lineStart(line) + shaped.xToCursor(point.x() - documentMargin);
}

void LogView::ensureVisible(qsizetype position)
{
    const LogLayout &layout = wrapped();
    const int top = lineTop(layout.lineOf(position));
    QScrollBar *bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + layout.lineHeight() > bar->value() + viewport()->height())
        bar->setValue(top + layout.lineHeight() - viewport()->height());
}

bool LogView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Our own keys win over window shortcuts on the same keys, as in a
        // stock text area.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    const bool handled = QAbstractScrollArea::event(event);
    // QAbstractScrollArea draws the frame here, not in a virtual function.
    if (event->type() == QEvent::Paint)
        drawFrame();
    return handled;
}

// The style's frame of a text area shows no focus (Fusion's does not), and
// the focus starts in the upper log: without a frame of its own a keyboard
// user cannot tell where the keys go. It lies around the viewport and the
// scroll bar, so the text looks the same focused or not.
void LogView::drawFrame()
{
    QPainter painter(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1); // a one-pixel pen's outline
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const bool focused = hasFocus();
    static_assert(framePixels == 2, "one line outside, one inside");
    painter.setPen(focused ? m_focusFrameColour : m_backgroundColour.darker(125));
    painter.drawRect(outer);
    painter.setPen(focused ? m_focusFrameColour : m_backgroundColour);
    painter.drawRect(inner);
}

void LogView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
    else if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

void LogView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
}

void LogView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LogView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, m_backgroundColour);
    if (!m_layout.isWrapped() && m_layout.size() == 0)
        return; // see relayout()
    const LogLayout &layout = wrapped();
    const int lineHeight = layout.lineHeight();
    const int scrolled = verticalScrollBar()->value();
    const qsizetype first = std::max(0, (area.top() + scrolled - documentMargin) / lineHeight);
    const qsizetype last =
        std::min<qsizetype>(layout.lineCount() - 1,
                            std::max(0, area.bottom() + scrolled - documentMargin) / lineHeight);

    const bool showSelection = m_showSelection && hasSelection();
    QTextCharFormat selected;
    if (showSelection) {
        selected.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
        selected.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
    }
    QList<QTextLayout::FormatRange> selections;

    painter.setPen(m_textColour);
    for (qsizetype line = first; line <= last; ++line) {
        const qsizetype start = layout.lineStart(line);
        const qsizetype end = layout.lineEnd(line);
        selections.clear();
        if (showSelection && selectionStart() < end && selectionEnd() > start) {
            const qsizetype from = std::max(selectionStart(), start);
            const qsizetype to = std::min(selectionEnd(), end);
            selections.append({int(from - start), int(to - from), selected});
        }
        m_shapes.line(layout, line).draw(&painter, QPointF(documentMargin, lineTop(line) - scrolled),
                                         selections);
    }
}

void LogView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event); // repaints the frame, with the focus frame
    m_showSelection = true;
    viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        m_showSelection = false;
        viewport()->update();
    }
}

void LogView::scrollContentsBy(int dx, int dy)
{
    // What stays in view is moved, not drawn again: a log that follows its
    // end draws just the line that comes in.
    viewport()->scroll(dx, dy);
}

int LogView::textWidth() const
{
    return viewport()->width() - 2 * documentMargin;
}

const LogLayout &LogView::wrapped() const
{
    if (!m_layout.isWrapped())
        m_layout.wrapTo(font(), textWidth());
    return m_layout;
}

// Wraps again for a new width or font. The view stays at the end if it was
// there, and otherwise keeps the text that was at its top in place.
void LogView::relayout()
{
    // A log filled before it is shown is wrapped once, when shown. An empty
    // one waits for its first text: wrapping needs the font's line height,
    // and loading that font is most of what an empty log would cost the
    // window's first frame. Until then there is nothing to scroll.
    if (!m_layout.isWrapped() && (!isVisible() || m_layout.size() == 0))
        return;
    const bool atEnd = isAtEnd();
    const bool wasWrapped = m_layout.isWrapped();
    const int scrolled = verticalScrollBar()->value();
    qsizetype topPosition = 0;
    int intoLine = 0;
    if (wasWrapped) {
        const qsizetype top = std::clamp<qsizetype>(
            (scrolled - documentMargin) / m_layout.lineHeight(), 0, m_layout.lineCount() - 1);
        topPosition = m_layout.lineStart(top);
        intoLine = scrolled - lineTop(top);
    }
    if (!wasWrapped || font() != m_layout.font() || textWidth() != m_layout.width()) {
        m_shapes.clear();
        m_layout.wrapTo(font(), textWidth());
    }
    updateScrollRange(atEnd);
    if (wasWrapped && !atEnd)
        verticalScrollBar()->setValue(lineTop(m_layout.lineOf(topPosition)) + intoLine);
    viewport()->update();
}

void LogView::updateScrollRange(bool followEnd)
{
    const int lineHeight = m_layout.lineHeight();
    const qsizetype height = 2 * documentMargin + m_layout.lineCount() * lineHeight;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, int(std::max<qsizetype>(0, height - viewport()->height())));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(lineHeight);
    if (followEnd)
        bar->setValue(bar->maximum());
}

bool LogView::isAtEnd() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

int LogView::lineTop(qsizetype line) const
{
    return documentMargin + int(line) * m_layout.lineHeight();
}

} // namespace logview

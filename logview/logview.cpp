#include "logview.h"

#include "logmimedata.h"
#include "logviewaccessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace logview {

namespace {

// QTextDocument's default margin, so the text sits where a stock one puts it.
constexpr int documentMargin = 4;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// The whole log is copied now and then for a moment: for a paste, for a
// screen reader that reads it all. With glibc's default, freeing the first
// such copy raises the size from which blocks are mapped on their own, so
// every later copy lands in the heap and its memory stays with the process
// after it is freed. A fixed threshold gives big blocks back at once.
void returnBigBlocksWhenFreed()
{
#ifdef __GLIBC__
    static const bool done = [] { return mallopt(M_MMAP_THRESHOLD, 1024 * 1024) == 1; }();
    Q_UNUSED(done);
#endif
}

// Draws the glyphs of a shaped line that can reach into `area`. An append
// repaints only the end of the last line, and drawing the whole line again
// took most of what painting the log cost a step. Glyphs are drawn where the
// whole line puts them, so the pixels are the same; a line height either side
// of the area takes in any ink that reaches beyond its glyph's advance.
void drawLinePart(QPainter &painter, const QTextLayout &shaped, const QPointF &origin,
                  const QRect &area)
{
    const QTextLine line = shaped.lineAt(0);
    const qreal reach = line.height();
    const int from = line.xToCursor(area.left() - origin.x() - reach);
    const int to = line.xToCursor(area.right() + 1 - origin.x() + reach);
    if (from <= line.textStart() && to >= line.textStart() + line.textLength()) {
        shaped.draw(&painter, origin);
        return;
    }
    if (to <= from)
        return;
    const QList<QGlyphRun> runs = line.glyphRuns(from, to - from);
    for (const QGlyphRun &run : runs)
        painter.drawGlyphRun(origin, run);
}

} // namespace

LogView::LogView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    returnBigBlocksWhenFreed();
    registerLogViewAccessibility();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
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
    // The clipboard may outlive the view.
    for (const QPointer<LogMimeData> &offered : m_offered) {
        if (offered)
            offered->keepOwnCopy();
    }
}

void LogView::setText(const QString &text)
{
    const bool atEnd = isAtEnd();
    const QString previous = QAccessible::isActive() ? m_layout.text().toString() : QString();
    for (const QPointer<LogMimeData> &offered : m_offered) {
        if (offered)
            offered->keepOwnCopy();
    }
    m_offered.clear();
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
        const qsizetype changedLine = m_layout.lineCount() - 1;
        const qsizetype changedStart = m_layout.lineStart(changedLine);
        const int keptLeft = unchangedLeftOnAppend(changedLine);
        const int scrolledBefore = verticalScrollBar()->value();
        m_layout.append(entry);
        updateScrollRange(atEnd);
        // Only the lines the entry changed or began; below them the view
        // stays empty, and a scroll has moved the rest. Every pixel repainted
        // is also sent to the display, so an entry that only lengthened the
        // last line repaints just its new end.
        const int scrolled = verticalScrollBar()->value();
        const bool lengthenedOnly = scrolled == scrolledBefore &&
                                    m_layout.lineCount() - 1 == changedLine &&
                                    m_layout.lineStart(changedLine) == changedStart;
        const int left = lengthenedOnly ? keptLeft : 0;
        const int top = std::max(0, lineTop(changedLine) - scrolled);
        const int bottom = lineTop(m_layout.lineCount()) - scrolled;
        if (bottom > top)
            viewport()->update(left, top, viewport()->width() - left, bottom - top);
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
    viewport()->update();
}

QString LogView::selectedText() const
{
    return textBetween(selectionStart(), selectionEnd());
}

QString LogView::textBetween(qsizetype start, qsizetype end) const
{
    return m_layout.text().mid(start, end - start);
}

void LogView::setSelection(qsizetype anchor, qsizetype position)
{
    changeSelection(anchor, position);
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

QRect LogView::characterRect(qsizetype position) const
{
    const LogLayout &layout = wrapped();
    position = std::clamp<qsizetype>(position, 0, layout.text().size());
    const qsizetype line = layout.lineOf(position);
    const QTextLine shaped = m_shapes.line(layout, line).lineAt(0);
    const qsizetype column = position - layout.lineStart(line);
    const qreal left = shaped.cursorToX(int(column));
    const qreal right = column < shaped.textLength() ? shaped.cursorToX(int(column) + 1) : left + 1;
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

QVariant LogView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImReadOnly:
        return true;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void LogView::copy()
{
    if (hasSelection())
        QGuiApplication::clipboard()->setMimeData(offerSelection());
}

void LogView::selectAll()
{
    changeSelection(0, length());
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
    return QAbstractScrollArea::event(event);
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
    if (!m_layout.isWrapped() && m_layout.text().isEmpty())
        return; // see relayout()
    const LogLayout &layout = wrapped();
    const int lineHeight = layout.lineHeight();
    if (lineHeight <= 0)
        return;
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
        const QTextLayout &shaped = m_shapes.line(layout, line);
        const QPointF origin(documentMargin, lineTop(line) - scrolled);
        // Right-to-left text is laid out in runs that a character range
        // does not map to in order, and a selection is drawn with the line.
        if (selections.isEmpty() && !layout.hasRightToLeft())
            drawLinePart(painter, shaped, origin, area);
        else
            shaped.draw(&painter, origin, selections);
    }
}

void LogView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void LogView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype position = positionAt(event->position().toPoint());
    if (event->modifiers() & Qt::ShiftModifier)
        changeSelection(m_anchor, position);
    else
        changeSelection(position, position);
    m_selecting = true;
}

void LogView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    changeSelection(m_anchor, positionAt(point));
}

void LogView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    offerSelectionToSystem();
}

void LogView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    selectWordAt(positionAt(event->position().toPoint()));
    offerSelectionToSystem();
}

void LogView::contextMenuEvent(QContextMenuEvent *event)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copyItem = menu->addAction(tr("Kopieren"), this, &LogView::copy);
    copyItem->setShortcut(QKeySequence::Copy);
    copyItem->setEnabled(hasSelection());
    QAction *selectAllItem = menu->addAction(tr("Alles auswählen"), this, &LogView::selectAll);
    selectAllItem->setShortcut(QKeySequence::SelectAll);
    selectAllItem->setEnabled(length() > 0);
    menu->popup(event->globalPos());
}

void LogView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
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
    if (!m_layout.isWrapped() && (!isVisible() || m_layout.text().isEmpty()))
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

int LogView::unchangedLeftOnAppend(qsizetype line) const
{
    // A space ends what the shaper joins: the glyphs before a trailing space
    // stay as they are whatever is appended after it. Without one, with
    // right-to-left text (which an append may reorder) or without the line's
    // shape at hand (shaping it here would cost what the repaint saves), the
    // whole line is repainted.
    const qsizetype start = m_layout.lineStart(line);
    const qsizetype end = m_layout.lineEnd(line);
    if (end == start || m_layout.hasRightToLeft() || m_layout.text().at(end - 1) != u' ')
        return 0;
    const QTextLayout *shape = m_shapes.kept(m_layout, line);
    if (!shape)
        return 0;
    const qreal spaceX = shape->lineAt(0).cursorToX(int(end - 1 - start));
    // Ink may reach a little left of where a glyph starts.
    return std::max(0, documentMargin + qFloor(spaceX) - m_layout.lineHeight() / 2);
}

int LogView::lineTop(qsizetype line) const
{
    return documentMargin + int(line) * m_layout.lineHeight();
}

void LogView::changeSelection(qsizetype anchor, qsizetype position)
{
    const qsizetype size = length();
    anchor = std::clamp<qsizetype>(anchor, 0, size);
    position = std::clamp<qsizetype>(position, 0, size);
    if (anchor == m_anchor && position == m_cursor)
        return;
    const bool selectionMoved = std::min(anchor, position) != selectionStart() ||
                                std::max(anchor, position) != selectionEnd();
    const bool wasEmpty = !hasSelection();
    m_anchor = anchor;
    m_cursor = position;
    if (wasEmpty && !hasSelection())
        return;
    if (selectionMoved) {
        viewport()->update();
        if (QAccessible::isActive()) {
            QAccessibleTextSelectionEvent changed(this, int(selectionStart()), int(selectionEnd()));
            changed.setCursorPosition(int(m_cursor));
            QAccessible::updateAccessibility(&changed);
        }
        emit selectionChanged();
    }
}

void LogView::selectWordAt(qsizetype position)
{
    const LogText &text = m_layout.text();
    if (text.isEmpty())
        return;
    position = std::clamp<qsizetype>(position, 0, text.size());
    if (position == text.size() || !isWordCharacter(text.at(position))) {
        if (position > 0 && isWordCharacter(text.at(position - 1)))
            --position;
        else if (position == text.size())
            --position;
    }
    qsizetype start = position;
    qsizetype end = position + 1;
    if (isWordCharacter(text.at(position))) {
        while (start > 0 && isWordCharacter(text.at(start - 1)))
            --start;
        while (end < text.size() && isWordCharacter(text.at(end)))
            ++end;
    }
    changeSelection(start, end);
}

// X11's selection buffer, which a middle click pastes elsewhere.
void LogView::offerSelectionToSystem()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(offerSelection(), QClipboard::Selection);
}

// The clipboard owns what it is given; we only keep track of it.
LogMimeData *LogView::offerSelection()
{
    std::erase_if(m_offered, [](const QPointer<LogMimeData> &offered) { return !offered; });
    auto *offered = new LogMimeData(m_layout.text(), selectionStart(), selectionEnd());
    m_offered.emplace_back(offered);
    return offered;
}

} // namespace logview

// LogView's selection, keys, mouse, Copy and Select All, and what it gives
// the clipboard.

#include "logview.h"

#include "logmimedata.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

namespace logview {

namespace {

// Implements LogView's selection and the input that drives it. Keys scroll the vertical bar or run
// Copy and Select All; left-button presses, drags and double clicks set an anchor and a cursor;
// the context menu, also reached by Shift+F10, offers the same two actions. Every change goes
// through changeSelection, which clamps both ends to the log's length and repaints, informs
// assistive technology and emits selectionChanged only when the selected range itself moved. A
// double click selects a run of letters, digits, marks and underscores. Copy and a finished mouse
// selection hand out a new LogMimeData over the log's Latin-1 bytes, tracked in m_offered through
// QPointers so letOfferedKeepCopies can reach those still alive.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

} // namespace

QString LogView::selectedText() const
{
    // Reads the log between the two ends of the selection, whichever of anchor and cursor comes
    // first.
    return textBetween(selectionStart(), selectionEnd());
}

void LogView::setSelection(qsizetype anchor, qsizetype position)
{
    // Goes through changeSelection, so ends outside [0, length()] are clamped and an unchanged
    // selection repaints and signals nothing.
    changeSelection(anchor, position);
}

QVariant LogView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Answers the two queries an Edit menu or input method asks of a read-only text control; any
    // other query, such as the ImCursorRectangle used to place the keyboard context menu, falls to
    // the base class.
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
    // Without a selection Copy leaves the clipboard as it was.
    if (hasSelection())
        QGuiApplication::clipboard()->setMimeData(offerSelection());
}

void LogView::selectAll()
{
    // On an empty log both ends are 0, so nothing is selected.
    changeSelection(0, length());
}

void LogView::keyPressEvent(QKeyEvent *event)
{
    // Copy and Select All are matched before the scrolling keys, so their platform shortcuts win;
    // the log has no text cursor, so arrows and paging move only the vertical scroll bar.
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
    // Only the key is read, not its modifiers, so Ctrl+Home and Ctrl+End act as Home and End.
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case Qt::Key_F10:
        // Shift+F10 is the context menu key of keyboards without a Menu
        // key, on every desktop; Qt maps only the Menu key itself.
        if (event->modifiers() != Qt::ShiftModifier) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        // Opens the same menu a right click gives, through contextMenuEvent.
        openContextMenuFromKeyboard();
        break;
    default:
        // Keys not handled here go to the base class, which decides whether they are accepted.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Only the keys handled above reach this point, so only they are marked accepted.
    event->accept();
}

// Where Qt opens a widget's context menu for the Menu key.
void LogView::openContextMenuFromKeyboard()
{
    // The cursor rectangle comes from the base class's inputMethodQuery; its centre, in widget
    // coordinates, places the menu, and mapToGlobal gives the same point on screen.
    const QPoint at = inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
    // Sent synchronously, so contextMenuEvent builds and pops up the menu before this returns.
    QCoreApplication::sendEvent(this, &menu);
}

void LogView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button selects; a right click for the context menu keeps the selection as it
    // is.
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype position = positionAt(event->position().toPoint());
    // Shift extends from the kept anchor; a plain press puts anchor and cursor on one point, which
    // clears the selection.
    if (event->modifiers() & Qt::ShiftModifier)
        changeSelection(m_anchor, position);
    else
        changeSelection(position, position);
    // Marks a drag as begun here, so moves and the release act only after a press in this view.
    m_selecting = true;
}

void LogView::mouseMoveEvent(QMouseEvent *event)
{
    // Ignores moves without a press here, and moves after the left button was let go.
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Dragging above or below the viewport scrolls one step per move event, so the selection can
    // reach lines out of view; the cursor then follows the point under the mouse.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    changeSelection(m_anchor, positionAt(point));
}

void LogView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the release ending a drag offers the selection; after a plain click the selection is
    // empty and offerSelectionToSystem skips it.
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    offerSelectionToSystem();
}

void LogView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Double click example: in "12, 345, " a click on offset 6, the "5", selects [4, 7), "345".
    // The release following a double click finds m_selecting already cleared by the first release,
    // so the word is offered here.
    selectWordAt(positionAt(event->position().toPoint()));
    offerSelectionToSystem();
}

void LogView::contextMenuEvent(QContextMenuEvent *event)
{
    // Built anew for each request and deleted when closed, so the enabled states reflect the
    // selection and length of that moment.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copyItem = menu->addAction(tr("Kopieren"), this, &LogView::copy);
    // Shows the platform's Copy keys beside the item; keyPressEvent handles those keys on the
    // view.
    copyItem->setShortcut(QKeySequence::Copy);
    copyItem->setEnabled(hasSelection());
    QAction *selectAllItem = menu->addAction(tr("Alles auswählen"), this, &LogView::selectAll);
    selectAllItem->setShortcut(QKeySequence::SelectAll);
    selectAllItem->setEnabled(length() > 0);
    // popup returns at once; the menu outlives this method and deletes itself when closed.
    menu->popup(event->globalPos());
}

void LogView::changeSelection(qsizetype anchor, qsizetype position)
{
    const qsizetype size = length();
    // Clamping first lets callers pass any value: with a length of 10, (-3, 15) becomes (0, 10).
    anchor = std::clamp<qsizetype>(anchor, 0, size);
    position = std::clamp<qsizetype>(position, 0, size);
    // Same anchor and cursor as now: nothing to repaint or signal.
    if (anchor == m_anchor && position == m_cursor)
        return;
    // Computed before the members change. Swapping which end is the cursor, as (3, 8) after (8,
    // 3), keeps the range, so it neither repaints nor signals.
    const bool selectionMoved = std::min(anchor, position) != selectionStart() ||
                                std::max(anchor, position) != selectionEnd();
    const bool wasEmpty = !hasSelection();
    m_anchor = anchor;
    m_cursor = position;
    // Moving the point of an empty selection, as a plain click does, shows nothing and emits
    // nothing.
    if (wasEmpty && !hasSelection())
        return;
    if (selectionMoved) {
        viewport()->update();
        // The accessibility event is built only when a client listens; its offsets are int, as
        // that interface takes them.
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
    const QByteArray &text = latin1();
    // Each byte of the log is widened to a QChar as Latin-1.
    const auto at = [&text](qsizetype i) { return QChar(uchar(text[i])); };
    // An empty log has no character to select around, and the steps below read text[position].
    if (text.isEmpty())
        return;
    position = std::clamp<qsizetype>(position, 0, text.size());
    // At the end or on a non-word character the word just before wins, so a double click right
    // after a word still selects it; at the end with no word before, the last character is taken
    // so the index stays valid.
    if (position == text.size() || !isWordCharacter(at(position))) {
        if (position > 0 && isWordCharacter(at(position - 1)))
            --position;
        else if (position == text.size())
            --position;
    }
    // A non-word character such as a comma or space selects just itself, [position, position + 1).
    qsizetype start = position;
    qsizetype end = position + 1;
    if (isWordCharacter(at(position))) {
        while (start > 0 && isWordCharacter(at(start - 1)))
            --start;
        while (end < text.size() && isWordCharacter(at(end)))
            ++end;
    }
    changeSelection(start, end);
}

// X11's selection buffer, which a middle click pastes elsewhere.
void LogView::offerSelectionToSystem()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Nothing is offered without a selection or where the platform has no selection buffer.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setMimeData(offerSelection(), QClipboard::Selection);
}

// The clipboard owns what it is given; we only keep track of it.
LogMimeData *LogView::offerSelection()
{
    // Drops entries whose objects have already been deleted, so the list does not grow with every
    // copy.
    std::erase_if(m_offered, [](const QPointer<LogMimeData> &offered) { return !offered; });
    // Built over the view's Latin-1 bytes and the current selection's ends.
    auto *offered = new LogMimeData(latin1(), selectionStart(), selectionEnd());
    m_offered.emplace_back(offered);
    return offered;
}

void LogView::letOfferedKeepCopies()
{
    // Calls keepOwnCopy on every offered object still alive, then forgets all of them, so later
    // offers start a new list.
    for (const QPointer<LogMimeData> &offered : m_offered) {
        if (offered)
            offered->keepOwnCopy();
    }
    m_offered.clear();
}

} // namespace logview

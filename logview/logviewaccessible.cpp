#include "logviewaccessible.h"

#include "logview.h"

namespace logview {

namespace {

QAccessibleInterface *createLogViewAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(LogView::staticMetaObject.className()))
        return nullptr;
    auto *view = qobject_cast<LogView *>(object);
    return view ? new LogViewAccessible(view) : nullptr;
}

} // namespace

LogViewAccessible::LogViewAccessible(LogView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

QAccessible::Role LogViewAccessible::role() const
{
    return QAccessible::EditableText;
}

QAccessible::State LogViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString LogViewAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return view()->text();
    return QAccessibleWidget::text(kind);
}

void *LogViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void LogViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && view()->hasSelection()) {
        *startOffset = int(view()->selectionStart());
        *endOffset = int(view()->selectionEnd());
    }
}

int LogViewAccessible::selectionCount() const
{
    return view()->hasSelection() ? 1 : 0;
}

void LogViewAccessible::addSelection(int startOffset, int endOffset)
{
    view()->setSelection(startOffset, endOffset);
}

void LogViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->setSelection(view()->cursorPosition(), view()->cursorPosition());
}

void LogViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        view()->setSelection(startOffset, endOffset);
}

int LogViewAccessible::cursorPosition() const
{
    return int(view()->cursorPosition());
}

void LogViewAccessible::setCursorPosition(int position)
{
    view()->setSelection(position, position);
    view()->ensureVisible(position);
}

QString LogViewAccessible::text(int startOffset, int endOffset) const
{
    const QString all = view()->text();
    if (endOffset == -1) // assistive technology's "to the end"
        endOffset = int(all.size());
    if (startOffset < 0 || endOffset < startOffset || startOffset > all.size())
        return QString();
    return all.mid(startOffset, endOffset - startOffset);
}

// Lines are the view's wrapped lines, which the generic implementation
// cannot know; it also would scan the whole log to find them.
QString LogViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int *startOffset, int *endOffset) const
{
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    const LogView *log = view();
    const qsizetype size = log->text().size();
    if (offset < 0 || offset > size) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    qsizetype line = 0;
    for (qsizetype low = 0, high = log->lineCount() - 1; low <= high;) {
        const qsizetype middle = (low + high) / 2;
        if (log->lineStart(middle) <= offset) {
            line = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    *startOffset = int(log->lineStart(line));
    *endOffset = line + 1 < log->lineCount() ? int(log->lineStart(line + 1)) : int(size);
    return text(*startOffset, *endOffset);
}

int LogViewAccessible::characterCount() const
{
    return int(view()->text().size());
}

QRect LogViewAccessible::characterRect(int offset) const
{
    const QRect local = view()->characterRect(offset);
    return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int LogViewAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return int(view()->positionAt(local));
}

void LogViewAccessible::scrollToSubstring(int startIndex, int)
{
    view()->ensureVisible(startIndex);
}

QString LogViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One font and colour throughout: a single run without attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

LogView *LogViewAccessible::view() const
{
    return static_cast<LogView *>(widget());
}

void registerLogViewAccessibility()
{
    static const bool registered = [] {
        QAccessible::installFactory(createLogViewAccessible);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace logview

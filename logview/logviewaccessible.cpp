#include "logviewaccessible.h"

#include "logview.h"

#include <QTextCursor>
#include <QTextDocument>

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
    const qsizetype size = view()->length();
    if (endOffset == -1) // assistive technology's "to the end"
        endOffset = int(size);
    if (startOffset < 0 || endOffset < startOffset || startOffset > size)
        return QString();
    return view()->textBetween(startOffset, endOffset);
}

// Every boundary is found from the text around the offset, never by walking
// the whole log (Qt's generic answer does that, and for sentence boundaries
// at the end of a text it never returns). So each query costs the same
// however long the log has grown.
//
// Offset -1 means the end of the log, as in Qt's generic answers. At the end
// there is an empty character and word, as in a stock text area, and the
// end lies on the last line.
QString LogViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int *startOffset, int *endOffset) const
{
    return answer(spanAt(offset, boundaryType), startOffset, endOffset);
}

// Before and after step from the span at the offset, as a stock text area
// does; before the first span there is nothing.
QString LogViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    const Span here = spanAt(offset, boundaryType);
    if (here.start <= 0 || boundaryType == QAccessible::NoBoundary)
        return answer({}, startOffset, endOffset);
    return answer(spanAt(here.start - 1, boundaryType), startOffset, endOffset);
}

QString LogViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const
{
    const Span here = spanAt(offset, boundaryType);
    if (here.start < 0 || boundaryType == QAccessible::NoBoundary)
        return answer({}, startOffset, endOffset);
    // After the last line there is none; the end of the log lies on it,
    // and answering it again would keep a reader that steps on in place.
    const bool small =
        boundaryType == QAccessible::CharBoundary || boundaryType == QAccessible::WordBoundary;
    if (!small && here.end >= view()->length())
        return answer({}, startOffset, endOffset);
    return answer(spanAt(here.end, boundaryType), startOffset, endOffset);
}

LogViewAccessible::Span LogViewAccessible::spanAt(qsizetype offset,
                                                  QAccessible::TextBoundaryType boundaryType) const
{
    const qsizetype size = view()->length();
    if (offset == -1)
        offset = size;
    if (offset < 0 || offset > size)
        return {};
    switch (boundaryType) {
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary:
        return offset < size ? spanInWindow(offset, boundaryType) : Span{size, size};
    // A log has no full stops, and Qt's sentence rules would run on through
    // the whole of it: here a sentence is a line, as the view wraps it,
    // which is what a reader of the log sees as one piece of text.
    case QAccessible::SentenceBoundary:
    case QAccessible::LineBoundary:
        return lineSpan(offset);
    // A log has no line breaks: it is one paragraph.
    case QAccessible::ParagraphBoundary:
    case QAccessible::NoBoundary:
        return {0, size};
    }
    return {};
}

// Characters and words, found the way a stock text area finds them (with a
// QTextCursor), in a window of text around the offset. The window's ends are
// moved to just after a space where there is one near, so the words at its
// edges are whole; only a word longer than the window is cut at its edge.
LogViewAccessible::Span
LogViewAccessible::spanInWindow(qsizetype offset, QAccessible::TextBoundaryType boundaryType) const
{
    constexpr qsizetype reach = 256;
    constexpr qsizetype slack = 64;
    const QByteArray &log = view()->latin1();
    const auto isSpace = [&log](qsizetype i) { return QChar(uchar(log[i])).isSpace(); };
    const qsizetype size = log.size();
    qsizetype from = std::max<qsizetype>(0, offset - reach);
    for (qsizetype i = from; from > 0 && i < from + slack && i < offset; ++i) {
        if (isSpace(i)) {
            from = i + 1;
            break;
        }
    }
    qsizetype to = std::min(size, offset + reach);
    for (qsizetype i = to; to < size && i > to - slack && i > offset + 1; --i) {
        if (isSpace(i - 1)) {
            to = i - 1;
            break;
        }
    }

    QTextDocument document;
    document.setPlainText(view()->textBetween(from, to));
    QTextCursor cursor(&document);
    cursor.setPosition(int(offset - from));
    if (boundaryType == QAccessible::CharBoundary) {
        const qsizetype start = cursor.position();
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        return {from + start, from + cursor.position()};
    }
    cursor.movePosition(QTextCursor::StartOfWord);
    const qsizetype start = cursor.position();
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    return {from + start, from + cursor.position()};
}

LogViewAccessible::Span LogViewAccessible::lineSpan(qsizetype offset) const
{
    const LogView *log = view();
    const qsizetype line = log->lineAt(offset);
    const qsizetype end = line + 1 < log->lineCount() ? log->lineStart(line + 1) : log->length();
    return {log->lineStart(line), end};
}

QString LogViewAccessible::answer(Span span, int *startOffset, int *endOffset) const
{
    *startOffset = int(span.start);
    *endOffset = int(span.end);
    if (span.start < 0)
        return QString();
    return view()->textBetween(span.start, span.end);
}

int LogViewAccessible::characterCount() const
{
    return int(view()->length());
}

QRect LogViewAccessible::characterRect(int offset) const
{
    const QRect local = view()->characterRect(offset);
    if (local.isNull()) // beyond the log
        return local;
    return local.translated(viewportOnScreen());
}

// QWidget::mapToGlobal builds a transform through every parent, and Qt's
// bridge asks for the rectangle of every character of a range, millions for
// a long log. Where the viewport is on screen follows from where it lies in
// its window and where the window is; it is asked again only when either
// has moved. The sum of the parents' positions tells that at a fraction of
// what QWidget::mapTo costs with its floating-point steps.
QPoint LogViewAccessible::viewportOnScreen() const
{
    const QWidget *viewport = view()->viewport();
    QPoint inWindow;
    const QWidget *window = viewport;
    for (; !window->isWindow() && window->parentWidget(); window = window->parentWidget())
        inWindow += window->pos();
    const QPoint windowAt = window->geometry().topLeft();
    if (!m_onScreen || inWindow != m_inWindow || windowAt != m_windowAt) {
        m_inWindow = inWindow;
        m_windowAt = windowAt;
        m_onScreen = viewport->mapToGlobal(QPoint());
    }
    return *m_onScreen;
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

// Only LogViews get this interface (see createLogViewAccessible); widget()
// would ask the meta-object again on every call, and the bridge makes
// millions.
LogView *LogViewAccessible::view() const
{
    return static_cast<LogView *>(object());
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

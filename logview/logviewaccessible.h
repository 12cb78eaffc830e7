#pragma once

#include <QAccessibleWidget>
#include <optional>

namespace logview {

class LogView;

// What assistive technology sees of a LogView: read-only, multi-line text
// whose whole content, selection and lines can be read. Its name is the
// view's accessible name, which the program sets to the log's heading.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit LogViewAccessible(LogView *view);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    struct Span
    {
        qsizetype start = -1;
        qsizetype end = -1;
    };

    LogView *view() const;
    Span spanAt(qsizetype offset, QAccessible::TextBoundaryType boundaryType) const;
    Span spanInWindow(qsizetype offset, QAccessible::TextBoundaryType boundaryType) const;
    Span lineSpan(qsizetype offset) const;
    QString answer(Span span, int *startOffset, int *endOffset) const;
    QPoint viewportOnScreen() const;

    mutable QPoint m_inWindow;
    mutable QPoint m_windowAt;
    mutable std::optional<QPoint> m_onScreen;
};

// Makes QAccessible use LogViewAccessible for every LogView; safe to call
// more than once.
void registerLogViewAccessibility();

} // namespace logview

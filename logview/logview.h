#pragma once

#include "loglayout.h"
#include "loglineshapes.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace logview {

class LogMimeData;

// A read-only text area for a log that only grows: one paragraph to which
// entries are appended, word-wrapped where a stock read-only QTextEdit of the
// same size, font and frame would wrap it, with the same margin and line
// height. Its frame is two pixels wide in every style, in its own colours: a
// line a shade darker than the background, or all of it in the focus frame's
// colour while the view has the focus.
//
// A stock text area lays the whole paragraph out again on every change, which
// takes seconds once the log holds a million entries. This view wraps only
// the last lines again on an append and paints only the lines in sight, so an
// append costs the same however long the log is.
//
// It follows new entries while scrolled to the end and otherwise stays where
// the user put it. The log is printable Latin-1 text (see LogLayout).
//
// Copy and the selection offer a stretch of the log that becomes text only
// when it is pasted, and assistive technology gets its answers from the text
// around the offset it asks about, so reading a long log leaves no copy of it
// behind.
class LogView : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly CONSTANT)

public:
    explicit LogView(QWidget *parent = nullptr);
    ~LogView() override;

    // The whole log, as a copy made for the caller.
    QString text() const { return m_layout.mid(0, length()); }
    // The part of the log from `start` up to `end`, clipped to the log.
    QString textBetween(qsizetype start, qsizetype end) const;
    qsizetype length() const { return m_layout.size(); }
    // The log as stored, one Latin-1 byte a character.
    const QByteArray &latin1() const { return m_layout.text(); }
    // Replaces the log; an empty text clears it. Both refuse what a log
    // cannot hold, as LogLayout does, and leave the log as it was.
    void setText(const QString &text);
    void append(QStringView entry);

    // Fixed colours, kept whatever the palette (light or dark) says.
    void setTextColour(const QColor &colour);
    void setBackgroundColour(const QColor &colour);
    void setFocusFrameColour(const QColor &colour);
    QColor textColour() const { return m_textColour; }
    QColor backgroundColour() const { return m_backgroundColour; }
    QColor focusFrameColour() const { return m_focusFrameColour; }

    bool isReadOnly() const { return true; }

    // The selection runs from the anchor to the cursor position, in either
    // direction.
    bool hasSelection() const { return m_anchor != m_cursor; }
    QString selectedText() const;
    qsizetype selectionStart() const { return std::min(m_anchor, m_cursor); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_cursor); }
    qsizetype cursorPosition() const { return m_cursor; }
    void setSelection(qsizetype anchor, qsizetype position);

    // The lines as wrapped for the current width.
    qsizetype lineCount() const;
    qsizetype lineStart(qsizetype line) const;
    // The line that holds `position`; the end of the log is on the last one.
    qsizetype lineAt(qsizetype position) const;

    // Geometry in viewport coordinates; a position outside the log has an
    // empty rectangle.
    QRect characterRect(qsizetype position) const;
    qsizetype positionAt(const QPoint &point) const;
    void ensureVisible(qsizetype position);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    void copy();
    void selectAll();

Q_SIGNALS:
    void selectionChanged();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int textWidth() const;
    const LogLayout &wrapped() const;
    void relayout();
    void updateScrollRange(bool followEnd);
    bool isAtEnd() const;
    int lineTop(qsizetype line) const;
    void drawFrame();
    void openContextMenuFromKeyboard();
    void changeSelection(qsizetype anchor, qsizetype position);
    void selectWordAt(qsizetype position);
    void offerSelectionToSystem();
    LogMimeData *offerSelection();
    // Before the log is replaced or goes away.
    void letOfferedKeepCopies();

    // Wrapping is done on demand, also from const queries.
    mutable LogLayout m_layout;
    mutable LogLineShapes m_shapes;
    // The line of the last character rectangle asked for.
    mutable qsizetype m_lastAsked = 0;
    QColor m_textColour = Qt::black;
    QColor m_backgroundColour = Qt::white;
    QColor m_focusFrameColour = Qt::black;
    qsizetype m_anchor = 0;
    qsizetype m_cursor = 0;
    bool m_selecting = false;
    // Whether the selection shows: while focused, and while our own context
    // menu has taken the focus for a moment.
    bool m_showSelection = false;
    // Clipboard data that still reads from this view's log.
    std::vector<QPointer<LogMimeData>> m_offered;
};

} // namespace logview

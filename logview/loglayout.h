#pragma once

#include "linestarts.h"
#include "logglyphs.h"
#include "logtext.h"

#include <QFont>
#include <optional>

namespace logview {

// The text of a log and where its lines start when wrapped to one width.
//
// Breaks fall where QTextLayout with WrapAtWordBoundaryOrAnywhere puts them.
// Runs of the log's common characters are wrapped here from measured
// advances; anything else is handed to QTextLayout a chunk at a time. A "\n"
// ends a line, as a new paragraph would in a stock text area.
//
// Appending wraps again from the start of the last line only. Nothing is
// wrapped until a width is known, so a log filled before its view is shown
// is laid out once, at the right width. The font is measured then too, not
// before: a view is given its own font after it is made, and loading the
// default one first would cost start-up for nothing.
class LogLayout
{
public:
    const LogText &text() const { return m_text; }
    void setText(QStringView text);
    void append(QStringView entry);

    // Wraps the whole text for this font and width (in pixels, what lines
    // may fill), unless it already is.
    void wrapTo(const QFont &font, int width);
    int width() const { return m_width; }
    const QFont &font() const { return m_font; }
    bool isWrapped() const { return m_wrapped; }

    int lineHeight() const { return m_glyphs.lineHeight(); }

    // Line queries; the text must be wrapped (there is always a first line).
    qsizetype lineCount() const { return qsizetype(m_starts.size()); }
    qsizetype lineStart(qsizetype line) const { return m_starts[line]; }
    // Where the line's visible text ends: before a "\n" that ends it.
    qsizetype lineEnd(qsizetype line) const;
    qsizetype lineOf(qsizetype position) const;
    // Whether any character of the text is written right to left.
    bool hasRightToLeft() const { return m_rightToLeft; }

private:
    void wrapAll();
    void wrapFrom(qsizetype line);
    qsizetype unsettledLine(qsizetype oldEnd) const;
    void wrapParagraph(qsizetype paragraph, qsizetype end);
    std::optional<qsizetype> quickLineEnd(qsizetype paragraph, qsizetype from, qsizetype end) const;
    std::optional<qsizetype> quickLineEndAnywhere(qsizetype from, qsizetype end) const;
    qsizetype shapedLines(qsizetype paragraph, qsizetype end);
    bool startsLikeParagraph(qsizetype position, qsizetype paragraph) const;

    LogText m_text;
    QFont m_font;
    LogGlyphs m_glyphs;
    bool m_measured = false;
    // The glyphs' advances are measured at the first text to wrap: two
    // empty logs at start-up need none.
    bool m_advancesMeasured = false;
    int m_width = -1;
    bool m_wrapped = false;
    LineStarts m_starts;
    // Where the paragraph holding the last line starts (after the last "\n").
    qsizetype m_lastParagraph = 0;
    // Whether the text holds right-to-left characters.
    bool m_rightToLeft = false;
    // The last paragraph's direction, once it has a letter that sets one.
    std::optional<Qt::LayoutDirection> m_direction;
};

} // namespace logview

#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringView>
#include <vector>

namespace logview {

// The text of a log and where its lines start when wrapped to one width.
//
// The program only appends entries of digits, ", " and the like, so the text
// is kept one Latin-1 byte per character; anything else is refused at the
// door (see append()).
//
// Breaks fall where QTextLayout with WrapAtWordBoundaryOrAnywhere puts them
// in the whole paragraph. An append lays out again with QTextLayout only the
// last lines, from a line start a little before the end. Nothing is wrapped
// until a width is known, so a log filled before its view is shown is laid
// out once, at the right width.
class LogLayout
{
public:
    const QByteArray &text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    QString mid(qsizetype position, qsizetype length) const;

    // Both throw std::invalid_argument for text that is not printable
    // Latin-1 (control characters included) and std::length_error for a
    // log past 4 GiB; the log is then left as it was.
    void setText(QStringView text);
    // Returns the first line whose extent the entry may have changed.
    qsizetype append(QStringView entry);

    // Wraps the whole text for this font and width (in pixels, what lines
    // may fill), unless it already is.
    void wrapTo(const QFont &font, int width);
    int width() const { return m_width; }
    const QFont &font() const { return m_font; }
    bool isWrapped() const { return m_wrapped; }
    int lineHeight() const { return m_lineHeight; }

    // Line queries; the text must be wrapped (there is always a first line).
    qsizetype lineCount() const { return qsizetype(m_starts.size()); }
    qsizetype lineStart(qsizetype line) const { return m_starts[size_t(line)]; }
    qsizetype lineEnd(qsizetype line) const;
    qsizetype lineOf(qsizetype position) const;

private:
    static void checkAtTheDoor(QStringView text, qsizetype sizeAfter);
    void wrapFrom(qsizetype line);
    qsizetype shapedLines(qsizetype end);

    QByteArray m_text;
    QFont m_font;
    int m_lineHeight = 0;
    int m_width = -1;
    bool m_wrapped = false;
    // 32 bits are enough: the door keeps the log below 4 GiB, some thirty
    // years of entries every two seconds.
    std::vector<quint32> m_starts;
};

} // namespace logview

#include "loglayout.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace logview {

namespace {

// Enough text for QTextLayout to settle a few lines per call, small enough
// that one call stays cheap.
constexpr qsizetype shapedChunk = 4096;
// How many earlier lines QTextLayout may be given as context, and how far
// back to look for them.
constexpr size_t contextLines = 3;
constexpr size_t maxContextSearch = 256;
// Whether a break is allowed depends on the characters after it (no break
// before ","), so a line start found this close to the end of the text laid
// out may move once more text follows. Qt's rules look far fewer characters
// ahead than this.
constexpr qsizetype lookahead = 64;

bool isPrintableLatin1(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF);
}

} // namespace

QString LogLayout::mid(qsizetype position, qsizetype length) const
{
    position = std::clamp<qsizetype>(position, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - position);
    return QString::fromLatin1(m_text.constData() + position, length);
}

// What the program appends is entries of digits, ", " and nothing else; one
// byte per character and no tabs, line breaks or right-to-left text keep the
// layout to QTextLayout's plain wrapping. Anything else is a mistake of the
// caller's, reported before it can change the log.
void LogLayout::checkAtTheDoor(QStringView text, qsizetype sizeAfter)
{
    if (!std::all_of(text.begin(), text.end(), isPrintableLatin1))
        throw std::invalid_argument("a log holds printable Latin-1 text only");
    if (sizeAfter > qsizetype(std::numeric_limits<quint32>::max()))
        throw std::length_error("a log holds less than 4 GiB");
}

void LogLayout::setText(QStringView text)
{
    checkAtTheDoor(text, text.size());
    m_text = text.toLatin1();
    if (m_wrapped) {
        m_starts.assign(1, 0);
        wrapFrom(0);
    }
}

qsizetype LogLayout::append(QStringView entry)
{
    checkAtTheDoor(entry, size() + entry.size());
    const qsizetype oldEnd = size();
    m_text.append(entry.toLatin1());
    if (!m_wrapped)
        return 0;
    // From the last line that starts well before the old end: what the
    // entry adds can move the starts after it, never those before.
    qsizetype line = lineCount() - 1;
    while (line > 0 && lineStart(line) > oldEnd - lookahead)
        --line;
    wrapFrom(line);
    return line;
}

void LogLayout::wrapTo(const QFont &font, int width)
{
    if (m_wrapped && font == m_font && width == m_width)
        return;
    if (!m_wrapped || font != m_font) {
        m_font = font;
        // Distance between lines, as the stock document layout rounds it.
        QTextLayout probe(QStringLiteral("0"), m_font);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLeadingIncluded(true);
        probe.endLayout();
        m_lineHeight = std::max(1, int(std::ceil(line.height())));
    }
    m_width = width;
    m_wrapped = true;
    m_starts.assign(1, 0);
    wrapFrom(0);
}

qsizetype LogLayout::lineEnd(qsizetype line) const
{
    return line + 1 < lineCount() ? lineStart(line + 1) : size();
}

qsizetype LogLayout::lineOf(qsizetype position) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return std::max<qsizetype>(0, after - m_starts.begin() - 1);
}

// Wraps again from the start of `line`, which stays where it is.
void LogLayout::wrapFrom(qsizetype line)
{
    m_starts.resize(size_t(line) + 1);
    const qsizetype end = size();
    for (;;) {
        const qsizetype next = shapedLines(end);
        if (next >= end)
            return;
        m_starts.push_back(quint32(next));
    }
}

// Lays out text from the last recorded line start with QTextLayout, records
// the starts of the lines it is sure of and returns where the next unsettled
// line starts, or `end` when the text is done.
//
// Qt's line breaker reads the text it is given from its start, so a layout
// that began right at the line could break where the whole paragraph does
// not ("1.5" breaks after "1." at the start of a text, not after a space).
// The layout therefore begins a line or more earlier, at a line start it
// agrees with. The last line of a chunk that stops short of `end` is not sure
// either (its last word may be cut); it is done again with what follows.
qsizetype LogLayout::shapedLines(qsizetype end)
{
    const size_t current = m_starts.size() - 1;
    const qsizetype from = m_starts[current];
    if (from >= end)
        return end;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<qsizetype> contexts;
    for (size_t back = 1; back <= current && back <= maxContextSearch; ++back) {
        const qsizetype start = m_starts[current - back];
        if (contexts.size() == contextLines)
            break;
        if (start <= from - lookahead || start == 0)
            contexts.push_back(start);
    }
    contexts.push_back(from);
    for (const qsizetype context : contexts) {
        for (qsizetype chunk = shapedChunk;; chunk *= 2) {
            const qsizetype chunkEnd = std::min(end, from + chunk);
            QTextLayout layout(mid(context, chunkEnd - context), m_font);
            layout.setTextOption(option);
            layout.setCacheEnabled(false);
            std::vector<qsizetype> starts;
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(m_width);
                starts.push_back(context + line.textStart());
            }
            layout.endLayout();
            const auto here = std::find(starts.begin(), starts.end(), from);
            if (here == starts.end())
                break; // it disagrees about this line: begin elsewhere
            if (chunkEnd == end) {
                for (auto start = here + 1; start != starts.end(); ++start)
                    m_starts.push_back(quint32(*start));
                return end;
            }
            // The lines that start too near the chunk's end are done again
            // with what follows.
            const auto unsettled =
                std::find_if(here + 1, starts.end(),
                             [chunkEnd](qsizetype start) { return start > chunkEnd - lookahead; });
            if (unsettled - here >= 2) {
                for (auto start = here + 1; start != unsettled - 1; ++start)
                    m_starts.push_back(quint32(*start));
                return *(unsettled - 1);
            }
        }
    }
    return end; // not reached: a layout that begins at the line agrees with it
}

} // namespace logview

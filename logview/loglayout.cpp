#include "loglayout.h"

#include <QTextLayout>
#include <algorithm>

namespace logview {

namespace {

// Enough text for QTextLayout to settle a few lines per call, small enough
// that one call stays cheap.
constexpr qsizetype shapedChunk = 4096;
// How many lines before a line QTextLayout may be given as context.
constexpr size_t contextLines = 3;

} // namespace

LogLayout::LogLayout()
{
    m_glyphs.measure(m_font);
}

void LogLayout::setText(QStringView text)
{
    m_text.assign(text);
    if (m_wrapped)
        wrapAll();
}

void LogLayout::append(QStringView entry)
{
    if (entry.isEmpty())
        return;
    m_text.append(entry);
    if (m_wrapped)
        wrapFrom(lineCount() - 1);
}

void LogLayout::wrapTo(const QFont &font, int width)
{
    const bool fontChanged = font != m_font;
    if (!fontChanged && width == m_width && m_wrapped)
        return;
    if (fontChanged) {
        m_font = font;
        m_glyphs.measure(m_font);
    }
    m_width = width;
    wrapAll();
}

qsizetype LogLayout::lineEnd(qsizetype line) const
{
    if (line + 1 >= lineCount())
        return m_text.size();
    const qsizetype next = m_starts[size_t(line + 1)];
    return m_text.at(next - 1) == u'\n' ? next - 1 : next;
}

qsizetype LogLayout::lineOf(qsizetype position) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return std::max<qsizetype>(0, (after - m_starts.begin()) - 1);
}

void LogLayout::wrapAll()
{
    m_starts.assign(1, 0);
    m_lastParagraph = 0;
    m_wrapped = true;
    wrapFrom(0);
}

// Wraps again from the start of `line`, which must be the first line or the
// last one, so that the paragraph it belongs to is known.
void LogLayout::wrapFrom(qsizetype line)
{
    m_starts.resize(size_t(line + 1));
    qsizetype from = m_starts.back();
    for (;;) {
        qsizetype end = m_text.indexOf(u'\n', from);
        if (end < 0)
            end = m_text.size();
        wrapParagraph(m_lastParagraph, end);
        if (end == m_text.size())
            return;
        from = end + 1;
        m_lastParagraph = from;
        m_starts.push_back(from);
    }
}

// Records the line starts after the last one recorded, up to `end`.
void LogLayout::wrapParagraph(qsizetype paragraph, qsizetype end)
{
    for (;;) {
        const qsizetype from = m_starts.back();
        const std::optional<qsizetype> quick = quickLineEnd(paragraph, from, end);
        const qsizetype next = quick ? *quick : shapedLines(paragraph, end);
        if (next >= end)
            return;
        m_starts.push_back(next);
    }
}

// Where the line starting at `from` ends, by QTextLayout's rules for
// WrapAtWordBoundaryOrAnywhere, reckoned from the measured advances. Nothing
// when the line involves a character that was not measured, or a word other
// than digits with at most a comma at their end: Qt's line breaker finds
// break opportunities inside some other mixes of digits and commas (",1"),
// depending on what precedes them.
//
// Spaces after the last word that fits stay on the line and do not count
// against the width; spaces between words count once the next word fits. A
// line whose first word does not fit alone is laid out again breaking
// anywhere.
std::optional<qsizetype> LogLayout::quickLineEnd(qsizetype paragraph, qsizetype from,
                                                 qsizetype end) const
{
    const LogText &text = m_text;
    const qint64 width = qint64(m_width) * 64;
    const auto slotAt = [&](qsizetype i) {
        return i < end ? m_glyphs.slot(text.at(i)) : LogGlyphs::EndSlot;
    };

    // A line that starts inside a word (broken anywhere) continues a number.
    bool continuesNumber = false;
    if (from > paragraph && text.at(from - 1) != u' ') {
        for (qsizetype i = from - 1; i >= std::max(paragraph, from - 32) && text.at(i) != u' ';
             --i) {
            if (text.at(i) < u'0' || text.at(i) > u'9')
                return std::nullopt;
        }
        continuesNumber = true;
    }

    qint64 lineWidth = 0;
    qint64 spaceWidth = 0;
    bool hasContent = false;
    qsizetype pos = from;
    int slot = slotAt(pos);
    while (pos < end) {
        if (slot < 0)
            return std::nullopt;
        if (slot == LogGlyphs::SpaceSlot) {
            while (slot == LogGlyphs::SpaceSlot) {
                const int next = slotAt(pos + 1);
                if (next < 0)
                    return std::nullopt;
                spaceWidth += m_glyphs.advance(slot, next);
                ++pos;
                slot = next;
            }
            if (spaceWidth > width) // spaces that fall out of the line end it
                return lineWidth > width ? quickLineEndAnywhere(from, end) : pos;
            continue;
        }
        const qsizetype wordStart = pos;
        const bool digitBefore = continuesNumber && wordStart == from;
        qint64 wordWidth = 0;
        while (pos < end && slot != LogGlyphs::SpaceSlot) {
            const int next = slotAt(pos + 1);
            if (next < 0)
                return std::nullopt;
            if (slot == LogGlyphs::CommaSlot &&
                ((pos == wordStart && !digitBefore) ||
                 (next != LogGlyphs::SpaceSlot && next != LogGlyphs::EndSlot)))
                return std::nullopt;
            wordWidth += m_glyphs.advance(slot, next);
            ++pos;
            slot = next;
        }
        if (hasContent && lineWidth + spaceWidth + wordWidth > width)
            return lineWidth > width ? quickLineEndAnywhere(from, end) : wordStart;
        lineWidth += spaceWidth + wordWidth;
        spaceWidth = 0;
        hasContent = true;
        if (lineWidth > width) // too wide already: it will be broken anywhere
            return quickLineEndAnywhere(from, end);
    }
    return end;
}

std::optional<qsizetype> LogLayout::quickLineEndAnywhere(qsizetype from, qsizetype end) const
{
    const LogText &text = m_text;
    const qint64 width = qint64(m_width) * 64;
    const auto slotAt = [&](qsizetype i) {
        return i < end ? m_glyphs.slot(text.at(i)) : LogGlyphs::EndSlot;
    };

    qint64 lineWidth = 0;
    qint64 spaceWidth = 0;
    bool hasContent = false;
    qsizetype pos = from;
    int slot = slotAt(pos);
    while (pos < end) {
        const int next = slotAt(pos + 1);
        if (slot < 0 || next < 0)
            return std::nullopt;
        const qint32 advance = m_glyphs.advance(slot, next);
        if (slot == LogGlyphs::SpaceSlot) {
            spaceWidth += advance;
            ++pos;
            slot = next;
            if (slot != LogGlyphs::SpaceSlot && spaceWidth > width)
                return pos;
            continue;
        }
        if (hasContent && lineWidth + spaceWidth + advance > width)
            return pos;
        lineWidth += spaceWidth + advance;
        spaceWidth = 0;
        hasContent = true;
        ++pos;
        slot = next;
    }
    return end;
}

// Lays out text from the last recorded line start with QTextLayout, records
// the starts of the lines it is sure of and returns where the next unsettled
// line starts, or `end` when the paragraph is done.
//
// Qt's line breaker reads the text it is given from its start, so a layout
// that began right at the line could break where the whole paragraph does
// not ("1.5" breaks after "1." at the start of a text, not after a space).
// The layout therefore begins a line or more earlier, at a line start it
// agrees with. The last line of a chunk that stops short of `end` is not sure
// either (its last word may be cut); it is done again with what follows.
qsizetype LogLayout::shapedLines(qsizetype paragraph, qsizetype end)
{
    const size_t current = m_starts.size() - 1;
    const qsizetype from = m_starts[current];
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (size_t back = 1;; ++back) {
        const bool lastTry =
            back > contextLines || back > current || m_starts[current - back] < paragraph;
        const qsizetype context = lastTry ? from : m_starts[current - back];
        for (qsizetype chunk = shapedChunk;; chunk *= 2) {
            const qsizetype chunkEnd = std::min(end, from + chunk);
            QTextLayout layout(m_text.mid(context, chunkEnd - context), m_font);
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
                break; // it disagrees about this line: begin earlier
            if (chunkEnd == end) {
                m_starts.insert(m_starts.end(), here + 1, starts.end());
                return end;
            }
            if (starts.end() - here >= 2) {
                m_starts.insert(m_starts.end(), here + 1, starts.end() - 1);
                return starts.back();
            }
        }
    }
}

} // namespace logview

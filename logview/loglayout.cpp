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
// How many lines back to look for such a start.
constexpr qsizetype maxContextSearch = 256;
// Whether a break is allowed depends on the characters after it (no break
// before "/" or ",", none inside a cluster of an emoji), so a line start
// found this close to the end of the text laid out may move once more text
// follows. Qt's rules look far fewer characters ahead than this.
constexpr qsizetype lookahead = 64;
// After right-to-left text, the direction of the spaces, commas and digits
// up to the next letter depends on what that letter will be, and with it
// how Qt shapes and measures them. So much of a log that has such text may
// be laid out again on an append.
constexpr qsizetype bidiReach = 4096;

bool isRightToLeft(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The direction of the character at `i`; the second half of a surrogate
// pair has none of its own.
QChar::Direction directionAt(const LogText &text, qsizetype i)
{
    const char16_t c = text.at(i);
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1)))
        return QChar::direction(QChar::surrogateToUcs4(c, text.at(i + 1)));
    if (QChar::isSurrogate(c))
        return QChar::DirON;
    return QChar::direction(char32_t(c));
}

// The direction QTextLayout gives a paragraph: that of its first letter of a
// strong direction, left to right when it has none (yet).
std::optional<Qt::LayoutDirection> directionOf(const LogText &text, qsizetype from, qsizetype end)
{
    for (qsizetype i = from; i < end; ++i) {
        const char16_t c = text.at(i);
        if (c < u'A') // digits, spaces and punctuation are never strong
            continue;
        switch (directionAt(text, i)) {
        case QChar::DirL:
        case QChar::DirLRE:
        case QChar::DirLRO:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return std::nullopt;
}

bool isStrong(QChar::Direction direction)
{
    return direction == QChar::DirL || direction == QChar::DirR || direction == QChar::DirAL;
}

} // namespace

void LogLayout::setText(QStringView text)
{
    m_text.assign(text);
    m_rightToLeft = !m_text.isCompact() && isRightToLeft(text);
    if (m_wrapped)
        wrapAll();
}

void LogLayout::append(QStringView entry)
{
    if (entry.isEmpty())
        return;
    const qsizetype oldEnd = m_text.size();
    m_text.append(entry);
    if (!m_rightToLeft && !m_text.isCompact())
        m_rightToLeft = isRightToLeft(entry);
    if (!m_wrapped)
        return;
    qsizetype line = unsettledLine(oldEnd);
    if (!m_direction) {
        qsizetype end = m_text.indexOf(u'\n', oldEnd);
        m_direction = directionOf(m_text, oldEnd, end < 0 ? m_text.size() : end);
        if (m_direction == Qt::RightToLeft) // laid out left to right so far
            line = lineOf(m_lastParagraph);
    }
    wrapFrom(line);
}

// The first line whose start may change when text is added after `oldEnd`:
// the one after the last line that starts well before it. Lines of earlier
// paragraphs never change.
qsizetype LogLayout::unsettledLine(qsizetype oldEnd) const
{
    qsizetype settled = oldEnd - lookahead;
    if (m_rightToLeft) {
        const qsizetype reach = std::max(m_lastParagraph, oldEnd - bidiReach);
        qsizetype strong = oldEnd - 1;
        while (strong > reach && !isStrong(directionAt(m_text, strong)))
            --strong;
        settled = std::min(settled, strong - lookahead);
    }
    const qsizetype paragraphLine = lineOf(m_lastParagraph);
    qsizetype line = lineCount() - 1;
    while (line > paragraphLine && m_starts[line] > settled)
        --line;
    return line;
}

void LogLayout::wrapTo(const QFont &font, int width)
{
    const bool fontChanged = font != m_font || !m_measured;
    if (!fontChanged && width == m_width && m_wrapped)
        return;
    if (fontChanged) {
        m_font = font;
        m_glyphs.measureLineHeight(m_font);
        m_measured = true;
        m_advancesMeasured = false;
    }
    m_width = width;
    wrapAll();
}

qsizetype LogLayout::lineEnd(qsizetype line) const
{
    if (line + 1 >= lineCount())
        return m_text.size();
    const qsizetype next = m_starts[line + 1];
    return m_text.at(next - 1) == u'\n' ? next - 1 : next;
}

qsizetype LogLayout::lineOf(qsizetype position) const
{
    return std::max<qsizetype>(0, m_starts.lastAtOrBefore(position));
}

void LogLayout::wrapAll()
{
    m_starts.clear();
    m_starts.append(0);
    m_lastParagraph = 0;
    m_direction.reset();
    m_wrapped = true;
    wrapFrom(0);
}

// Wraps again from the start of `line`, which must be the first line or one
// of the last paragraph, so that the paragraph it belongs to is known.
void LogLayout::wrapFrom(qsizetype line)
{
    m_starts.truncate(line + 1);
    qsizetype from = m_starts.back();
    for (;;) {
        qsizetype end = m_text.indexOf(u'\n', from);
        if (end < 0)
            end = m_text.size();
        if (!m_direction)
            m_direction = directionOf(m_text, from, end);
        wrapParagraph(m_lastParagraph, end);
        if (end == m_text.size())
            return;
        from = end + 1;
        m_lastParagraph = from;
        m_direction.reset();
        m_starts.append(from);
    }
}

// Records the line starts after the last one recorded, up to `end`.
void LogLayout::wrapParagraph(qsizetype paragraph, qsizetype end)
{
    if (!m_advancesMeasured && end > m_starts.back()) {
        m_glyphs.measureAdvances(m_font);
        m_advancesMeasured = true;
    }
    for (;;) {
        const qsizetype from = m_starts.back();
        const std::optional<qsizetype> quick = quickLineEnd(paragraph, from, end);
        const qsizetype next = quick ? *quick : shapedLines(paragraph, end);
        if (next >= end)
            return;
        m_starts.append(next);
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
    if (m_direction == Qt::RightToLeft) // its digits and commas are shaped as part of it
        return std::nullopt;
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
// Whether QTextLayout, given the text from `position` on, resolves its
// directions as it does within the whole paragraph: the last letter of a
// strong direction before it (if any) must have the paragraph's direction.
// Looks back only so far; beyond that it takes the answer to be yes.
bool LogLayout::startsLikeParagraph(qsizetype position, qsizetype paragraph) const
{
    if (!m_rightToLeft)
        return true;
    const QChar::Direction wanted = m_direction == Qt::RightToLeft ? QChar::DirR : QChar::DirL;
    for (qsizetype i = position - 1; i >= std::max(paragraph, position - bidiReach); --i) {
        const QChar::Direction direction = directionAt(m_text, i);
        if (isStrong(direction))
            return direction == wanted;
    }
    return true;
}

qsizetype LogLayout::shapedLines(qsizetype paragraph, qsizetype end)
{
    const qsizetype current = m_starts.size() - 1;
    const qsizetype from = m_starts[current];
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The paragraph's direction, not that of the text the layout begins with.
    option.setTextDirection(m_direction.value_or(Qt::LeftToRight));
    // Earlier line starts to begin at, then the line itself. After
    // right-to-left text only starts where the text before agrees with the
    // paragraph's direction will do: the levels Qt gives digits and spaces
    // depend on the last letter before them.
    // Qt's line breaker reads some characters back too, so the layout
    // begins well before the line where the paragraph allows.
    std::vector<qsizetype> contexts;
    for (qsizetype back = 1; back <= current && back <= maxContextSearch; ++back) {
        const qsizetype start = m_starts[current - back];
        if (start < paragraph || contexts.size() == contextLines)
            break;
        if ((start <= from - lookahead || start == paragraph) &&
            startsLikeParagraph(start, paragraph))
            contexts.push_back(start);
    }
    if (contexts.empty() && !startsLikeParagraph(from, paragraph))
        contexts.push_back(paragraph);
    contexts.push_back(from);
    for (const qsizetype context : contexts) {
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
                for (auto start = here + 1; start != starts.end(); ++start)
                    m_starts.append(*start);
                return end;
            }
            // The lines that start too near the chunk's end are done again
            // with what follows.
            const auto unsettled =
                std::find_if(here + 1, starts.end(),
                             [chunkEnd](qsizetype start) { return start > chunkEnd - lookahead; });
            if (unsettled - here >= 2) {
                for (auto start = here + 1; start != unsettled - 1; ++start)
                    m_starts.append(*start);
                return *(unsettled - 1);
            }
        }
    }
    return end; // not reached: a layout that begins at the line agrees with it
}

} // namespace logview

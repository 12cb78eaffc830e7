#include "loglayout.h"

#include <QTextLayout>
#include <algorithm>

namespace platform {

namespace {

// Enough text for QTextLayout to settle a few lines per call, small enough
// that one call stays cheap.
constexpr qsizetype shapedChunk = 4096;

} // namespace

LogLayout::LogLayout()
{
    m_glyphs.measure(m_font);
}

void LogLayout::setText(const QString &text)
{
    m_text = text;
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
    m_wrapped = true;
    wrapFrom(0);
}

void LogLayout::wrapFrom(qsizetype line)
{
    m_starts.resize(size_t(line + 1));
    qsizetype from = m_starts.back();
    for (;;) {
        qsizetype end = m_text.indexOf(u'\n', from);
        if (end < 0)
            end = m_text.size();
        wrapParagraph(from, end);
        if (end == m_text.size())
            return;
        from = end + 1;
        m_starts.push_back(from);
    }
}

// The first line of [from, end) is already recorded; records the others.
void LogLayout::wrapParagraph(qsizetype from, qsizetype end)
{
    for (;;) {
        const std::optional<qsizetype> quick = quickLineEnd(from, end);
        const qsizetype next = quick ? *quick : shapedLines(from, end);
        if (next >= end)
            return;
        m_starts.push_back(next);
        from = next;
    }
}

// Where the line starting at `from` ends, by QTextLayout's rules for
// WrapAtWordBoundaryOrAnywhere, reckoned from the measured advances; nothing
// when the line would involve a character that was not measured.
//
// Spaces after the last word that fits stay on the line and do not count
// against the width; spaces between words count once the next word fits. A
// line whose words do not fit even alone is laid out again breaking anywhere.
std::optional<qsizetype> LogLayout::quickLineEnd(qsizetype from, qsizetype end) const
{
    const QChar *text = m_text.constData();
    const qint64 width = qint64(m_width) * 64;
    const auto slotAt = [&](qsizetype i) {
        return i < end ? m_glyphs.slot(text[i].unicode()) : LogGlyphs::EndSlot;
    };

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
        qint64 wordWidth = 0;
        while (pos < end && slot != LogGlyphs::SpaceSlot) {
            const int next = slotAt(pos + 1);
            if (next < 0)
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
    const QChar *text = m_text.constData();
    const qint64 width = qint64(m_width) * 64;
    const auto slotAt = [&](qsizetype i) {
        return i < end ? m_glyphs.slot(text[i].unicode()) : LogGlyphs::EndSlot;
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

// Lays out text from the line start `from` with QTextLayout. Records the
// starts of the lines it is sure of and returns where the next unsettled line
// starts, or `end` when the paragraph is done. The last line of a chunk that
// stops short of `end` is not sure (its last word may be cut), so it is done
// again with the text that follows.
qsizetype LogLayout::shapedLines(qsizetype from, qsizetype end)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (qsizetype chunk = shapedChunk;; chunk *= 2) {
        const qsizetype chunkEnd = std::min(end, from + chunk);
        QTextLayout layout(m_text.mid(from, chunkEnd - from), m_font);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        std::vector<qsizetype> starts;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(m_width);
            starts.push_back(from + line.textStart());
        }
        layout.endLayout();
        if (chunkEnd == end) {
            m_starts.insert(m_starts.end(), starts.begin() + 1, starts.end());
            return end;
        }
        if (starts.size() >= 2) {
            m_starts.insert(m_starts.end(), starts.begin() + 1, starts.end() - 1);
            return starts.back();
        }
    }
}

} // namespace platform

#include "loglineshapes.h"

#include "loglayout.h"

#include <QGlyphRun>

namespace logview {

namespace {

// A screenful and then some; beyond that the oldest shapes are dropped.
constexpr size_t mostKept = 48;

} // namespace

const QTextLayout &LogLineShapes::line(const LogLayout &layout, qsizetype index)
{
    const qsizetype start = layout.lineStart(index);
    const qsizetype end = layout.lineEnd(index);
    for (const Entry &entry : m_entries) {
        if (entry.index == index && entry.start == start && entry.end == end)
            return *entry.shaped;
    }
    std::erase_if(m_entries, [index](const Entry &entry) { return entry.index == index; });
    if (m_entries.size() >= mostKept)
        m_entries.erase(m_entries.begin());

    auto shaped = std::make_unique<QTextLayout>(layout.mid(start, end - start), layout.font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    shaped->setTextOption(option);
    shaped->setCacheEnabled(true);
    shaped->beginLayout();
    QTextLine line = shaped->createLine();
    line.setLeadingIncluded(true);
    line.setPosition(QPointF(0, 0));
    shaped->endLayout();
    m_entries.push_back({index, start, end, std::move(shaped)});
    return *m_entries.back().shaped;
}

const std::vector<qreal> &LogLineShapes::positions(const LogLayout &layout, qsizetype index)
{
    const qsizetype start = layout.lineStart(index);
    const qsizetype length = layout.lineEnd(index) - start;
    if (start == m_positionsStart && qsizetype(m_positions.size()) == length + 1)
        return m_positions;
    m_positions.resize(size_t(length) + 1);
    m_positionsStart = start;
    if (placeFromFont(layout, start, length))
        return m_positions;
    const QTextLine shaped = line(layout, index).lineAt(0);
    // QTextLine::cursorToX walks the line from its start on every call.
    // Where each character is one glyph (no ligature), the glyphs' places
    // are the same figures, all at once.
    const QList<QGlyphRun> runs = shaped.glyphRuns();
    const QList<QPointF> glyphs = runs.size() == 1 ? runs.front().positions() : QList<QPointF>();
    for (qsizetype i = 0; i < length; ++i)
        m_positions[size_t(i)] = glyphs.size() == length ? glyphs[i].x() : shaped.cursorToX(int(i));
    m_positions[size_t(length)] = shaped.cursorToX(int(length));
    return m_positions;
}

// A screen reader's range query asks for every line of the log in turn, and
// shaping each through QTextLayout cost the better part of a second at a
// million entries, most of it finding where lines may break. A font told not
// to shape Latin text places each character by its glyph's own advance, not
// even kerned; the raw font gives exactly those. A character the font lacks
// is drawn from a fallback font, which the raw font cannot tell, and spacing
// is added by the layout: such lines are shaped as they are painted.
bool LogLineShapes::placeFromFont(const LogLayout &layout, qsizetype start, qsizetype length)
{
    const QFont &font = layout.font();
    if (!(font.styleStrategy() & QFont::PreferNoShaping) || font.letterSpacing() != 0 ||
        font.wordSpacing() != 0)
        return false;
    if (!m_rawFont)
        m_rawFont = QRawFont::fromFont(font);
    if (!m_rawFont->isValid())
        return false;
    const QList<quint32> glyphs = m_rawFont->glyphIndexesForString(layout.mid(start, length));
    if (glyphs.size() != length || glyphs.contains(0u))
        return false;
    const QList<QPointF> advances =
        m_rawFont->advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
    if (advances.size() != length)
        return false;
    qreal x = 0;
    for (qsizetype i = 0; i < length; ++i) {
        m_positions[size_t(i)] = x;
        x += advances[i].x();
    }
    m_positions[size_t(length)] = x;
    return true;
}

void LogLineShapes::clear()
{
    m_entries.clear();
    m_positionsStart = -1;
    m_positions.clear();
    m_rawFont.reset();
}

} // namespace logview

#include "logglyphs.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace logview {

namespace {

constexpr char16_t slotCharacters[LogGlyphs::SlotCount] = {u'0', u'1', u'2', u'3', u'4', u'5',
                                                           u'6', u'7', u'8', u'9', u',', u' '};

// Cursor positions of an unwrapped single line, in QTextLayout's 1/64 px.
std::vector<qint32> cursorPositions(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<qint32> positions;
    positions.reserve(text.size() + 1);
    for (qsizetype i = 0; i <= text.size(); ++i)
        positions.push_back(qint32(std::lround(line.cursorToX(int(i)) * 64.0)));
    return positions;
}

} // namespace

void LogGlyphs::measureLineHeight(const QFont &font)
{
    m_usable.fill(false);
    QTextLayout probe(QStringLiteral("0"), font);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    m_lineHeight = std::max(1, int(std::ceil(line.height())));
}

void LogGlyphs::measureAdvances(const QFont &font)
{
    m_usable.fill(false);

    // Every ordered pair of slot characters side by side: for each first
    // character one line holding it before every slot character, which also
    // puts each slot character before it. Twelve short lines, as finding a
    // cursor's x walks its line from the start.
    std::array<std::array<bool, SlotCount + 1>, SlotCount> seen{};
    bool consistent = true;
    for (const char16_t first : slotCharacters) {
        QString pairs;
        for (const char16_t second : slotCharacters) {
            pairs.append(QChar(first));
            pairs.append(QChar(second));
        }
        const std::vector<qint32> x = cursorPositions(pairs, font);
        for (qsizetype i = 0; i + 1 < pairs.size(); ++i) {
            const int s = slotOf(pairs[i].unicode());
            const int next = slotOf(pairs[i + 1].unicode());
            const qint32 advance = x[i + 1] - x[i];
            if (seen[s][next] && m_advance[s][next] != advance)
                consistent = false; // the shaper looks further than one neighbour
            m_advance[s][next] = advance;
            seen[s][next] = true;
        }
    }
    if (!consistent)
        return; // no character is safe to measure alone then: QTextLayout does it all

    const QFontMetricsF metrics(font);
    for (int s = 0; s < SlotCount; ++s) {
        const std::vector<qint32> alone = cursorPositions(QString(QChar(slotCharacters[s])), font);
        m_advance[s][EndSlot] = alone[1] - alone[0];
        // The stock line breaker widens a line by a glyph's negative right
        // bearing; glyphs that have one are left to it.
        m_usable[s] = s == SpaceSlot || metrics.rightBearing(QChar(slotCharacters[s])) >= 0;
    }
}

} // namespace logview

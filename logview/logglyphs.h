#pragma once

#include <QFont>
#include <array>

namespace logview {

// What the characters a log is mostly made of (digits, comma, space) measure
// in one font. The figures come from QTextLayout itself, in its own 1/64 px
// units, so that wrapping with them breaks exactly where the stock text
// layout would, without shaping every entry again.
class LogGlyphs
{
public:
    static constexpr int SlotCount = 12;
    static constexpr int CommaSlot = 10;
    static constexpr int SpaceSlot = 11;
    // The context "nothing follows": the end of the text or of a hard line.
    static constexpr int EndSlot = SlotCount;

    // The line height, at once: a view needs it before it holds any text.
    void measureLineHeight(const QFont &font);
    // The advances, which only text to wrap needs; until they are measured
    // no character has a slot.
    void measureAdvances(const QFont &font);

    // The slot of a character whose figures may be used, or -1 for any other
    // character (the caller then asks QTextLayout instead).
    int slot(char16_t c) const
    {
        const int s = slotOf(c);
        return s >= 0 && m_usable[s] ? s : -1;
    }

    // The advance of the character in `slot` when `next` follows it, so
    // kerning pairs come out as the shaper applies them.
    qint32 advance(int slot, int next) const { return m_advance[slot][next]; }

    // Distance between lines, as the stock document layout rounds it.
    int lineHeight() const { return m_lineHeight; }

private:
    static int slotOf(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c == u',')
            return CommaSlot;
        if (c == u' ')
            return SpaceSlot;
        return -1;
    }

    std::array<std::array<qint32, SlotCount + 1>, SlotCount> m_advance{};
    std::array<bool, SlotCount> m_usable{};
    int m_lineHeight = 0;
};

} // namespace logview

#pragma once

#include <QtGlobal>

#include <cstdint>
#include <limits>
#include <vector>

namespace logview {

// Where each wrapped line of a log starts, in ascending order.
//
// A long log has one line start for every few entries, so they are kept
// compactly: in blocks of lines, each block holding its first start in full
// and the others as 32-bit distances from it. That is half of what a plain
// array of positions takes, and the blocks grow one at a time instead of one
// array being copied as it doubles. A block also ends early where a distance
// would not fit, so any text length is held exactly.
class LineStarts
{
public:
    qsizetype size() const { return m_size; }
    qsizetype operator[](qsizetype line) const;
    qsizetype back() const { return (*this)[m_size - 1]; }

    // `start` must not come before the last start.
    void append(qsizetype start);
    // Keeps the first `count` starts.
    void truncate(qsizetype count);
    void clear() { truncate(0); }

    // The last line that starts at or before `position`, or -1 if none does.
    qsizetype lastAtOrBefore(qsizetype position) const;

private:
    struct Block
    {
        qsizetype firstLine;
        qsizetype base; // where the first line starts
        std::vector<std::uint32_t> distances;
    };
    const Block &blockOf(qsizetype line) const;

    static constexpr qsizetype linesPerBlock = 1024;
    static constexpr qint64 maxDistance = std::numeric_limits<std::uint32_t>::max();

    std::vector<Block> m_blocks;
    qsizetype m_size = 0;
};

} // namespace logview

/*
 * Keeps ascending line starts in blocks of up to 1024 lines, each holding its first line's index
 * and start in full and every start as a 32-bit distance from that start, the first being 0;
 * lookups binary-search the blocks, then work inside one.
 */
#include "linestarts.h"

#include <algorithm>

namespace logview {

const LineStarts::Block &LineStarts::blockOf(qsizetype line) const
{
    // Nearly every query is about the last lines.
    if (line >= m_blocks.back().firstLine)
        return m_blocks.back();
    const auto after = std::upper_bound(
        m_blocks.begin(), m_blocks.end(), line,
        [](qsizetype wanted, const Block &block) { return wanted < block.firstLine; });
    return *(after - 1);
}

qsizetype LineStarts::operator[](qsizetype line) const
{
    Q_ASSERT(line >= 0 && line < m_size);
    const Block &block = blockOf(line);
    return block.base + qsizetype(block.distances[size_t(line - block.firstLine)]);
}

void LineStarts::append(qsizetype start)
{
    Q_ASSERT(m_size == 0 || start >= back());
    if (!m_blocks.empty()) {
        Block &last = m_blocks.back();
        const qint64 distance = qint64(start) - qint64(last.base);
        // A full block, or a distance past 32 bits, starts a new block whose base is this start.
        if (qsizetype(last.distances.size()) < linesPerBlock && distance <= maxDistance) {
            last.distances.push_back(std::uint32_t(distance));
            ++m_size;
            return;
        }
    }
    m_blocks.push_back(Block{m_size, start, {0}});
    ++m_size;
}

void LineStarts::truncate(qsizetype count)
{
    count = std::clamp<qsizetype>(count, 0, m_size);
    while (!m_blocks.empty() && m_blocks.back().firstLine >= count)
        m_blocks.pop_back();
    if (!m_blocks.empty())
        m_blocks.back().distances.resize(size_t(count - m_blocks.back().firstLine));
    m_size = count;
}

qsizetype LineStarts::lastAtOrBefore(qsizetype position) const
{
    const auto afterBlock =
        std::upper_bound(m_blocks.begin(), m_blocks.end(), position,
                         [](qsizetype wanted, const Block &block) { return wanted < block.base; });
    if (afterBlock == m_blocks.begin())
        return -1;
    const Block &block = *(afterBlock - 1);
    // Every distance in the block fits 32 bits, so clamping a far position still finds the block's
    // last start.
    const qint64 distance = std::min(qint64(position) - qint64(block.base), maxDistance);
    const auto after =
        std::upper_bound(block.distances.begin(), block.distances.end(), std::uint32_t(distance));
    return block.firstLine + (after - block.distances.begin()) - 1;
}

} // namespace logview

#pragma once

#include <QRawFont>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

namespace logview {

class LogLayout;

// Shaped text of the few lines a log view shows, for painting and for
// hit-testing. A line is shaped again only when its extent changes, which on
// an append is just the last line.
class LogLineShapes
{
public:
    // The line as one unwrapped QTextLayout line, positioned at (0, 0).
    const QTextLayout &line(const LogLayout &layout, qsizetype index);
    // The x of every cursor position of the line, from its start to its
    // end, as its shape places them.
    const std::vector<qreal> &positions(const LogLayout &layout, qsizetype index);
    void clear();

private:
    bool placeFromFont(const LogLayout &layout, qsizetype start, qsizetype length);

    struct Entry
    {
        qsizetype index;
        qsizetype start;
        qsizetype end;
        std::unique_ptr<QTextLayout> shaped;
    };

    std::vector<Entry> m_entries;
    // The positions of the line asked for last: assistive technology asks
    // for the extents of one character after another.
    qsizetype m_positionsStart = -1;
    std::vector<qreal> m_positions;
    // The font's own glyphs and advances, for lines that need no shaping;
    // asked for once, on the first line.
    std::optional<QRawFont> m_rawFont;
};

} // namespace logview

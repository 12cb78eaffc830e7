#pragma once

#include <QTextLayout>
#include <memory>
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
    void clear() { m_entries.clear(); }

private:
    struct Entry
    {
        qsizetype index;
        qsizetype start;
        qsizetype end;
        std::unique_ptr<QTextLayout> shaped;
    };

    std::vector<Entry> m_entries;
};

} // namespace logview

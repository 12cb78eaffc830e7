#include "loglineshapes.h"

#include "loglayout.h"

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

} // namespace logview

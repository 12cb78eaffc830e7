#pragma once

#include "logview/logview.h"

#include <QString>

namespace eventsum {

// The read-only text areas that hold the logs. A log only ever grows at its
// end, so appending hands over just the new entry: neither the log nor its
// layout is copied or redone.
inline QString textAreaText(const logview::LogView *area)
{
    return area->text();
}

inline void setTextAreaText(logview::LogView *area, const QString &text)
{
    area->setText(text);
}

inline void appendToTextArea(logview::LogView *area, const QString &entry)
{
    area->append(entry);
}

} // namespace eventsum

/*
 * Checks that the window's two logs and its labels agree. Each number from 1 to the counter must
 * appear exactly once across both logs, and each log must rise strictly. Each sum label must equal
 * its log's sum, and the grand total must equal c(c+1)/2. On failure it returns false, with the
 * reason in *why when a pointer is given.
 */
#include "eventsums.h"

#include "logview/logview.h"
#include "platform/labels.h"
#include "window/mainwindow.h"

#include <QLabel>

#include <vector>

namespace eventsum {

namespace {

// A null why simply discards the reason.
bool fail(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

// Walks a log of "N, " entries without copying it into a list: a soak run
// leaves close to a million of them.
bool collect(QStringView log, qint64 counter, std::vector<bool> &seen, qint64 &sum, QString *why)
{
    qint64 previous = 0;
    qsizetype start = 0;
    while (start < log.size()) {
        const qsizetype comma = log.indexOf(u", ", start);
        if (comma < 0)
            return fail(why, QStringLiteral("an entry does not end with \", \""));
        bool ok = false;
        const qint64 value = log.mid(start, comma - start).toLongLong(&ok);
        // Entries must lie in 1..counter, which also keeps the index into seen within bounds.
        if (!ok || value < 1 || value > counter)
            return fail(
                why, QStringLiteral("entry %1 is out of range").arg(log.mid(start, comma - start)));
        if (value <= previous)
            return fail(why, QStringLiteral("entry %1 is out of order").arg(value));
        // seen is shared by both calls, so a number that is in both logs is caught here during the
        // second call.
        if (seen[std::size_t(value)])
            return fail(why, QStringLiteral("%1 stands in the logs twice").arg(value));
        seen[std::size_t(value)] = true;
        previous = value;
        sum += value;
        // This steps over the two characters of ", "; a log with text after its last separator
        // fails at the comma check above.
        start = comma + 2;
    }
    return true;
}

} // namespace

bool eventSumsAgree(main &window, QString *why)
{
    bool ok = false;
    const qint64 counter = platform::labelText(window.Label1()).toLongLong(&ok);
    if (!ok || counter < 0)
        return fail(why, QStringLiteral("the counter is not a number"));
    // One slot per value up to the counter; slot 0 stays unused.
    std::vector<bool> seen(std::size_t(counter) + 1, false);
    qint64 upperSum = 0;
    qint64 lowerSum = 0;
    const QString upper = window.TA()->text();
    const QString lower = window.TA1()->text();
    if (!collect(upper, counter, seen, upperSum, why) ||
        !collect(lower, counter, seen, lowerSum, why))
        return false;
    for (qint64 value = 1; value <= counter; ++value) {
        if (!seen[std::size_t(value)])
            return fail(why, QStringLiteral("%1 is missing from the logs").arg(value));
    }
    if (platform::labelText(window.LabelSum()).toLongLong() != upperSum)
        return fail(why, QStringLiteral("the upper sum does not match its log"));
    if (platform::labelText(window.LabelSum1()).toLongLong() != lowerSum)
        return fail(why, QStringLiteral("the lower sum does not match its log"));
    // For example, counter 5 needs 15 however the values are split, such as 2+3+5 above and 1+4
    // below.
    if (platform::labelText(window.LabelGesamt()).toLongLong() != counter * (counter + 1) / 2)
        return fail(why, QStringLiteral("the grand total is not c(c+1)/2"));
    return true;
}

} // namespace eventsum

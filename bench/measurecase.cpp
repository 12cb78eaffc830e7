/*
 * Times a log widget in the real window system: each case builds and shows the widget at 600×136
 * in the program's log font, fills it with text made by logOf, and times an operation two ways.
 * Wall-clock time comes from QElapsedTimer and CPU time from the process CPU clock. Results are
 * printed to stdout as key=value lines that the parent process parses. Operations are followed by
 * a synchronous repaint, so painting counts toward each time. Resident memory is read from the
 * memory helper once a case is done.
 */
#include "measurecase.h"

#include "logview/logview.h"
#include "memory.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The font the program's window gives its logs, unshaped as there.
QFont logFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(12);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Waits up to 5 s, handling events in 20 ms slices, until the native window is exposed. A final
// processEvents drains what showing queued. It carries on even if the window never becomes
// exposed.
void showAndSettle(QWidget &widget)
{
    widget.setFont(logFont());
    widget.resize(600, 136);
    widget.show();
    QElapsedTimer waited;
    waited.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) &&
           waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

// CPU time used by every thread of this process, as seconds × 1e9 plus nanoseconds.
qint64 cpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// Expects at least one sample. An odd count takes the middle one: {5, 1, 3} gives 2 × 3 / 2 = 3.
// An even count averages the two middle ones: {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5. Summing in
// integer ns before halving keeps the even case exact.
double median(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    const qint64 twice =
        samples.size() % 2 ? 2 * samples[middle] : samples[middle - 1] + samples[middle];
    return milliseconds(twice) / 2;
}

// Shows the widget before setting the text, so filling happens on a shown window of the final
// size, as in measureLayout and measureAccessibility.
std::unique_ptr<QAbstractScrollArea> filledView(Subject subject, int entries)
{
    if (subject == Subject::LogView) {
        auto view = std::make_unique<logview::LogView>();
        showAndSettle(*view);
        view->setText(logOf(1, entries));
        return view;
    }
    auto stock = std::make_unique<QTextEdit>();
    stock->setReadOnly(true);
    stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    showAndSettle(*stock);
    stock->setPlainText(logOf(1, entries));
    return stock;
}

} // namespace

// Entries are consecutive numbers each followed by ", ", the last included: logOf(1, 3) is "1, 2,
// 3, ". The reserve of 9 characters per entry covers numbers of up to seven digits plus the
// separator.
QString logOf(int first, int count)
{
    QString log;
    log.reserve(qsizetype(count) * 9);
    for (int n = first; n < first + count; ++n) {
        log.append(QString::number(n));
        log.append(QStringLiteral(", "));
    }
    return log;
}

// Drains events left by the fill, so the first sample does not also pay for pending layout or
// paint.
int measureAppend(Subject subject, int entries, int samples)
{
    std::unique_ptr<QAbstractScrollArea> view = filledView(subject, entries);
    QCoreApplication::processEvents();
    // Exactly one of these casts is non-null, depending on which widget filledView made.
    auto *log = qobject_cast<logview::LogView *>(view.get());
    auto *stock = qobject_cast<QTextEdit *>(view.get());

    std::vector<qint64> times;
    std::vector<qint64> cpuTimes;
    QElapsedTimer timer;
    for (int i = 0; i < samples; ++i) {
        // Numbers continue from the filled log: 1,000 entries gives samples "1001, ", "1002, " and
        // so on.
        const QString entry = QString::number(entries + 1 + i) + QStringLiteral(", ");
        const qint64 cpuStart = cpuNanoseconds();
        timer.start();
        if (log)
            log->append(entry);
        else
            stock->setPlainText(stock->toPlainText() + entry);
        // repaint() paints synchronously, so the drawing of the new text falls inside the timed
        // span.
        view->viewport()->repaint();
        times.push_back(timer.nsecsElapsed());
        cpuTimes.push_back(cpuNanoseconds() - cpuStart);
        std::printf("sample wall_ms=%.4f cpu_ms=%.4f\n", milliseconds(times.back()),
                    milliseconds(cpuTimes.back()));
    }
    // Read after every sample, so the figures include whatever the appends allocated.
    const ResidentMemory memory = residentMemory();
    std::printf("median_ms=%.4f median_cpu_ms=%.4f rss_kb=%lld hwm_kb=%lld\n", median(times),
                median(cpuTimes), static_cast<long long>(memory.currentKb),
                static_cast<long long>(memory.peakKb));
    return 0;
}

int measureLayout(int entries)
{
    logview::LogView view;
    showAndSettle(view);
    QString log = logOf(1, entries);
    QElapsedTimer timer;
    timer.start();
    view.setText(log);
    view.viewport()->repaint();
    // Covers setting the text and the first synchronous paint together.
    const qint64 setText = timer.nsecsElapsed();
    // Drops this function's reference to the text before the second timing.
    log.clear();

    timer.start();
    // A narrower width makes the whole log wrap again; the repaint forces that to happen inside
    // the timed span.
    view.resize(500, 136);
    view.viewport()->repaint();
    const qint64 rewrap = timer.nsecsElapsed();
    std::printf("settext_ms=%.2f rewrap_ms=%.2f\n", milliseconds(setText), milliseconds(rewrap));
    return 0;
}

namespace {

// Runs `query` `repeats` times and prints its median and slowest time, and
// its median CPU time.
void timeQuery(const char *name, int repeats, const std::function<void()> &query)
{
    // max_element needs at least one repeat, and every caller gives at least one.
    std::vector<qint64> times;
    std::vector<qint64> cpuTimes;
    QElapsedTimer timer;
    for (int i = 0; i < repeats; ++i) {
        const qint64 cpuStart = cpuNanoseconds();
        timer.start();
        query();
        times.push_back(timer.nsecsElapsed());
        cpuTimes.push_back(cpuNanoseconds() - cpuStart);
    }
    std::printf("query %s median_ms=%.4f max_ms=%.4f median_cpu_ms=%.4f\n", name, median(times),
                milliseconds(*std::max_element(times.begin(), times.end())), median(cpuTimes));
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    // The event's button is always the left one, while buttons is the held state, so a release
    // passes NoButton.
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

int measureAccessibility(int entries)
{
    logview::LogView view;
    showAndSettle(view);
    view.setText(logOf(1, entries));
    view.viewport()->repaint();
    QCoreApplication::processEvents();
    // Null when no accessible interface exists for the view; the function then stops with code 1.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTextInterface *text = accessible ? accessible->textInterface() : nullptr;
    if (!text) {
        std::fprintf(stderr, "the log view has no accessible text\n");
        return 1;
    }

    const int size = text->characterCount();
    // With size 10, middle is 5; the "_end" queries use size, one past the last character.
    const int middle = size / 2;
    const struct
    {
        const char *name;
        QAccessible::TextBoundaryType boundary;
        int offset;
    } queries[] = {
        {"character_middle", QAccessible::CharBoundary, middle},
        {"word_middle", QAccessible::WordBoundary, middle},
        {"sentence_middle", QAccessible::SentenceBoundary, middle},
        {"line_middle", QAccessible::LineBoundary, middle},
        {"character_end", QAccessible::CharBoundary, size},
        {"word_end", QAccessible::WordBoundary, size},
        {"sentence_end", QAccessible::SentenceBoundary, size},
        {"line_end", QAccessible::LineBoundary, size},
    };
    constexpr int repeats = 101;
    for (const auto &query : queries) {
        timeQuery(query.name, repeats, [&] {
            int start = 0;
            int end = 0;
            text->textAtOffset(query.offset, query.boundary, &start, &end);
        });
    }
    timeQuery("character_extents_middle", repeats, [&] { text->characterRect(middle); });
    // size - 1 is the last character.
    timeQuery("character_extents_end", repeats, [&] { text->characterRect(size - 1); });
    // Text.GetRangeExtents as Qt's accessibility bridge answers it (Qt 6.4's
    // AtSpiAdaptor::getRangeExtents): one characterRect for every offset from
    // start to end, both included, not clamped to the text; an end of -1 is
    // the text's end.
    const auto rangeExtents = [&](int start, qint64 end) {
        QRect rect = text->characterRect(start);
        // end is qint64 so that offset + 1 cannot overflow when end is INT_MAX; int(offset) then
        // passes offsets past the text's end. rangeExtents(0, size) makes size + 1 characterRect
        // calls.
        for (qint64 offset = start + 1; offset <= end; ++offset)
            rect |= text->characterRect(int(offset));
        return rect;
    };
    // Three repeats and one, since a single call walks every offset of the log or up to INT_MAX.
    timeQuery("range_extents_whole_log", 3, [&] { rangeExtents(0, size); });
    timeQuery("range_extents_to_int_max", 1,
              [&] { rangeExtents(0, std::numeric_limits<int>::max()); });

    // Memory kept: settle first, so that what the first paint and the
    // queries above allocated for good is in the baseline.
    int next = entries + 1;
    // Appends ten more numbered entries after the log, then repaints and handles events. It is
    // called before the baseline so that first-append allocations are already counted there, and
    // again after the reading so the after figure includes a normal append.
    const auto appendSome = [&] {
        for (int i = 0; i < 10; ++i)
            view.append(QString::number(next++) + QStringLiteral(", "));
        view.viewport()->repaint();
        QCoreApplication::processEvents();
    };
    appendSome();
    const ResidentMemory before = residentMemory();

    view.selectAll();
    view.copy();
    // pasted sums the lengths of everything read, so every copy of the text is actually built.
    qsizetype pasted = QGuiApplication::clipboard()->text().size();
    QWidget *surface = view.viewport();
    // A horizontal drag through the middle of the viewport, 20 px in from each side.
    const QPoint from(20, surface->height() / 2);
    const QPoint to(surface->width() - 20, surface->height() / 2);
    sendMouse(surface, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(surface, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(surface, QEvent::MouseButtonRelease, to, Qt::NoButton);
    // Only window systems with a primary selection have a selection copy to read.
    if (QGuiApplication::clipboard()->supportsSelection())
        pasted += QGuiApplication::clipboard()->text(QClipboard::Selection).size();
    pasted += accessible->text(QAccessible::Value).size();
    pasted += text->text(0, -1).size();
    for (const auto &query : queries) {
        int start = 0;
        int end = 0;
        pasted += text->textAtOffset(query.offset, query.boundary, &start, &end).size();
    }
    appendSome();
    const ResidentMemory after = residentMemory();
    // kept_kb is after minus before; both readings follow an appendSome, so only memory still held
    // after the reads counts.
    std::printf("read_chars=%lld kept_kb=%lld rss_kb=%lld hwm_kb=%lld\n",
                static_cast<long long>(pasted),
                static_cast<long long>(after.currentKb - before.currentKb),
                static_cast<long long>(after.currentKb), static_cast<long long>(after.peakKb));
    return 0;
}

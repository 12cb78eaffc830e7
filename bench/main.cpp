// Runs every case in a process of its own (this program again, with the case
// as arguments) and prints the figures side by side.

#include "measurecase.h"
#include "soak.h"

#include <QApplication>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// One timed append as a child reports it on a "sample" line, in milliseconds of wall-clock and of
// this process's CPU time.
struct Sample
{
    double wallMs = 0;
    double cpuMs = 0;
};

// Everything one child run printed: values gathers the key=value pairs of its plain lines, samples
// its "sample" lines, queries its "query" lines with the prefix dropped. ok is set only once the
// child has exited with code 0 within the wait, so values of a failed run are empty.
struct Figures
{
    std::map<QString, double> values;
    std::vector<Sample> samples;
    QStringList queries;
    bool ok = false;
};

// Splits on spaces and keeps each token with an '=' after at least one character, parsing the rest
// as a double. "median_ms=1.5 rss_kb=2048" gives {median_ms: 1.5, rss_kb: 2048}. A word with no
// '=', such as the leading "sample", is skipped, and a value that is not a number becomes 0.
std::map<QString, double> pairsOf(const QString &line)
{
    std::map<QString, double> values;
    for (const QString &pair : line.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals > 0)
            values[pair.left(equals)] = pair.mid(equals + 1).toDouble();
    }
    return values;
}

// Runs one case as a child, forwarding its stderr to ours and reading its stdout. It waits at most
// 600,000 ms (ten minutes).
Figures runChild(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    Figures figures;
    if (!child.waitForFinished(600'000) || child.exitCode() != 0)
        return figures;
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("sample "))) {
            const std::map<QString, double> sample = pairsOf(line);
            // at() throws std::out_of_range when a sample line lacks wall_ms or cpu_ms.
            figures.samples.push_back(
                {sample.at(QStringLiteral("wall_ms")), sample.at(QStringLiteral("cpu_ms"))});
        } else if (line.startsWith(QLatin1String("query "))) {
            // mid(6) strips the six characters of "query ".
            figures.queries.append(line.mid(6));
        } else {
            // merge keeps a key already present, so of two lines giving the same key, the first
            // wins.
            figures.values.merge(pairsOf(line));
        }
    }
    figures.ok = true;
    return figures;
}

// Fewer samples where the stock widget takes seconds per append, but enough
// for a median that machine load does not swing.
int stockSamples(int entries)
{
    // Samples per size: 1,000 entries gives 101, 10,000 gives 51, 100,000 gives 11 and 1,000,000
    // gives 7.
    return entries >= 1'000'000 ? 7 : entries >= 100'000 ? 11 : entries >= 10'000 ? 51 : 101;
}

int runAll(const QString &program)
{
    const int sizes[] = {1'000, 10'000, 100'000, 1'000'000};
    std::map<int, Figures> logView;
    std::map<int, Figures> stock;
    std::printf("append + repaint, median wall-clock and CPU time (600x136, system font 12 pt "
                "bold)\n");
    std::printf("%10s %12s %12s %14s %14s %10s %10s\n", "entries", "LogView ms", "(CPU ms)",
                "QTextEdit ms", "(CPU ms)", "ratio", "CPU ratio");
    for (const int entries : sizes) {
        const QString count = QString::number(entries);
        // LogView always gets 201 samples at every size, since its appends stay cheap.
        logView[entries] = runChild(program, {QStringLiteral("append"), QStringLiteral("logview"),
                                              count, QStringLiteral("201")});
        stock[entries] = runChild(program, {QStringLiteral("append"), QStringLiteral("stock"),
                                            count, QString::number(stockSamples(entries))});
        // A failed child marks its column "failed" and leaves the rest of the row empty.
        if (!logView[entries].ok || !stock[entries].ok) {
            std::printf("%10d %12s %12s %14s %14s\n", entries, logView[entries].ok ? "" : "failed",
                        "", stock[entries].ok ? "" : "failed", "");
        } else {
            auto &ours = logView[entries].values;
            auto &theirs = stock[entries].values;
            // How many times the stock widget's figure is the LogView's: 300 ms against 1.5 ms
            // gives 200. A LogView figure of 0 gives 0 instead of a division by zero.
            const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
            // operator[] inserts 0 for a missing key, so a child that printed no such figure shows
            // 0 here rather than failing.
            std::printf("%10d %12.3f %12.3f %14.3f %14.3f %10.0f %10.0f\n", entries,
                        ours["median_ms"], ours["median_cpu_ms"], theirs["median_ms"],
                        theirs["median_cpu_ms"], ratio(theirs["median_ms"], ours["median_ms"]),
                        ratio(theirs["median_cpu_ms"], ours["median_cpu_ms"]));
        }
        // Flushes so each row shows as soon as its two children are done, not at the end of the
        // whole run.
        std::fflush(stdout);
    }
    // Lists every stock sample only at the two largest sizes, where there are few enough to print
    // and where load swings them most.
    for (const int entries : {100'000, 1'000'000}) {
        if (!stock[entries].ok)
            continue;
        std::printf("QTextEdit at %d entries, each sample wall/CPU ms:", entries);
        for (const Sample &sample : stock[entries].samples)
            std::printf(" %.0f/%.0f", sample.wallMs, sample.cpuMs);
        std::printf("\n");
    }
    // kB to MB. at() throws on a missing key, so this is only called when both runs are ok.
    const auto megabytes = [](const Figures &figures, const char *key) {
        return figures.values.at(key) / 1024.0;
    };
    const Figures &ours = logView[1'000'000];
    const Figures &theirs = stock[1'000'000];
    if (ours.ok && theirs.ok) {
        std::printf("\nmemory at 1e6 entries: LogView VmRSS %.1f MB (VmHWM %.1f MB), "
                    "QTextEdit VmRSS %.1f MB (VmHWM %.1f MB)\n",
                    megabytes(ours, "rss_kb"), megabytes(ours, "hwm_kb"),
                    megabytes(theirs, "rss_kb"), megabytes(theirs, "hwm_kb"));
    }
    const Figures layout = runChild(program, {QStringLiteral("layout"), QStringLiteral("1000000")});
    if (layout.ok) {
        std::printf("laying out 1e6 entries: setText + first paint %.1f ms, "
                    "again at a new width %.1f ms\n",
                    layout.values.at("settext_ms"), layout.values.at("rewrap_ms"));
    }
    const Figures reading =
        runChild(program, {QStringLiteral("accessibility"), QStringLiteral("1000000")});
    if (reading.ok) {
        std::printf("\naccessible text of a LogView of 1e6 entries, median (slowest) of 101 "
                    "queries, 3 and 1 of the range extents:\n");
        for (const QString &query : reading.queries)
            std::printf("  %s\n", qPrintable(query));
        std::printf("memory kept after Select All, Copy, a drag selection and reading the "
                    "accessible text: %.1f MB\n",
                    reading.values.at(QStringLiteral("kept_kb")) / 1024.0);
    }
    // The exit code depends only on the 1,000 and 1,000,000 entry LogView runs, the 1,000,000
    // entry stock run, the layout run and the accessibility run. A failure at 10,000 or 100,000
    // entries is printed but still leaves 0.
    const bool complete = ours.ok && theirs.ok && layout.ok && logView[1'000].ok && reading.ok;
    return complete ? 0 : 1;
}

} // namespace

// Picks the case from argv[1] when enough arguments follow. Anything else, including no arguments,
// runs the whole comparison, which starts this same binary again for each case. Only the cases
// create a QApplication, since only they show widgets. atoi and atoll read non-numeric text as 0.
int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // The program's start-up policy, so that what a case keeps is what the
    // program would: with glibc's default, freeing the first whole-log copy
    // (a paste, a screen reader reading it all) raises the size from which
    // blocks are mapped on their own, and every later copy then stays with
    // the heap after it is freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    if (argc >= 5 && std::strcmp(argv[1], "append") == 0) {
        QApplication application(argc, argv);
        // Any argv[2] other than "logview" measures the stock widget.
        const Subject subject =
            std::strcmp(argv[2], "logview") == 0 ? Subject::LogView : Subject::StockTextEdit;
        return measureAppend(subject, std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "soak") == 0) {
        QApplication application(argc, argv);
        return runSoak(std::atoll(argv[2]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "accessibility") == 0) {
        QApplication application(argc, argv);
        return measureAccessibility(std::atoi(argv[2]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "layout") == 0) {
        QApplication application(argc, argv);
        return measureLayout(std::atoi(argv[2]));
    }
    QCoreApplication application(argc, argv);
    return runAll(QCoreApplication::applicationFilePath());
}

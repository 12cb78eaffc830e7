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

namespace {

struct Figures
{
    std::map<QString, double> values;
    bool ok = false;
};

Figures runChild(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    Figures figures;
    if (!child.waitForFinished(600'000) || child.exitCode() != 0)
        return figures;
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    for (const QString &pair : output.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals > 0)
            figures.values[pair.left(equals)] = pair.mid(equals + 1).toDouble();
    }
    figures.ok = true;
    return figures;
}

// Few samples where the stock widget takes seconds per append.
int stockSamples(int entries)
{
    return entries >= 1'000'000 ? 3 : entries >= 100'000 ? 11 : entries >= 10'000 ? 51 : 101;
}

int runAll(const QString &program)
{
    const int sizes[] = {1'000, 10'000, 100'000, 1'000'000};
    std::map<int, Figures> logView;
    std::map<int, Figures> stock;
    std::printf("append + repaint, median (600x136, system font 12 pt bold)\n");
    std::printf("%10s %14s %14s %10s\n", "entries", "LogView ms", "QTextEdit ms", "ratio");
    for (const int entries : sizes) {
        const QString count = QString::number(entries);
        logView[entries] = runChild(program, {QStringLiteral("append"), QStringLiteral("logview"),
                                              count, QStringLiteral("201")});
        stock[entries] = runChild(program, {QStringLiteral("append"), QStringLiteral("stock"),
                                            count, QString::number(stockSamples(entries))});
        if (!logView[entries].ok || !stock[entries].ok) {
            std::printf("%10d %14s %14s %10s\n", entries, logView[entries].ok ? "" : "failed",
                        stock[entries].ok ? "" : "failed", "");
        } else {
            const double ours = logView[entries].values["median_ms"];
            const double theirs = stock[entries].values["median_ms"];
            std::printf("%10d %14.3f %14.3f %10.0f\n", entries, ours, theirs,
                        ours > 0 ? theirs / ours : 0.0);
        }
        std::fflush(stdout);
    }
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
    const bool complete = ours.ok && theirs.ok && layout.ok && logView[1'000].ok;
    return complete ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "append") == 0) {
        QApplication application(argc, argv);
        const Subject subject =
            std::strcmp(argv[2], "logview") == 0 ? Subject::LogView : Subject::StockTextEdit;
        return measureAppend(subject, std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "soak") == 0) {
        QApplication application(argc, argv);
        return runSoak(std::atoll(argv[2]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "layout") == 0) {
        QApplication application(argc, argv);
        return measureLayout(std::atoi(argv[2]));
    }
    QCoreApplication application(argc, argv);
    return runAll(QCoreApplication::applicationFilePath());
}

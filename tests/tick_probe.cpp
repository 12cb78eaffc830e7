// Runs the window's simulation on its real timer, with steps of one and two
// taking turns so that every other tick beeps, then checks that the logs and
// sums still agree. The fault tests run it with the sound server missing or
// killed, and with the beep file missing or broken.
//
//   tick_probe TICKS INTERVAL_MS [RESOURCE_FOLDER]
//
// With TICKS 0 it ticks until its standard input closes, however long a
// loaded machine makes the script around it wait for something.
// Prints the final texts and "invariant=ok"; exits 0 only then.
#include "platform/labels.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scopedoverride.h"
#include "support/eventsums.h"
#include "window/mainwindow.h"
#include "window/timer1.h"

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <optional>

#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("usage: tick_probe TICKS INTERVAL_MS [RESOURCE_FOLDER]\n", stderr);
        return 64;
    }
    const int ticks = QByteArray(argv[1]).toInt();
    const int interval = QByteArray(argv[2]).toInt();
    std::optional<platform::ScopedOverride<platform::ResourceFolderFunction>> resources;
    if (argc > 3) {
        resources.emplace(platform::resourceFolderOverride(),
                          [path = std::filesystem::path(argv[3])] { return std::optional(path); });
    }

    qint64 draw = 1;
    const platform::ScopedOverride alternate(platform::drawOverride(),
                                             [&draw](qint64, qint64) { return draw = 1 - draw; });

    eventsum::main &window = eventsum::implicit::main();
    window.Timer1()->setPeriod(interval);
    int done = 0;
    const auto stop = [&] {
        window.Button3_Pressed(); // "Stop"
        QTimer::singleShot(300, &app, [] { QCoreApplication::exit(0); });
    };
    // Connected after the window's own handler, so each count follows a tick.
    QObject::connect(window.Timer1(), &platform::Timer::action, &app, [&] {
        if (++done == ticks)
            stop();
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(ticks == 0);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            stop();
        }
    });
    window.Button2_Pressed(); // "Start"
    if (ticks > 0)
        QTimer::singleShot(ticks * interval * 10 + 10'000, &app, [] { QCoreApplication::exit(3); });
    const int status = app.exec();

    std::printf("counter=%s upperSum=%s lowerSum=%s total=%s\n",
                qPrintable(platform::labelText(window.Label1())),
                qPrintable(platform::labelText(window.LabelSum())),
                qPrintable(platform::labelText(window.LabelSum1())),
                qPrintable(platform::labelText(window.LabelGesamt())));
    QString why;
    const bool ok =
        status == 0 && (ticks == 0 || done == ticks) && eventsum::eventSumsAgree(window, &why);
    std::printf("ticks=%d invariant=%s\n", done,
                ok ? "ok" : qPrintable(QStringLiteral("broken: ") + why));
    delete &window;
    return ok ? 0 : 2;
}

#include "soak.h"

#include "memory.h"
#include "platform/scopedoverride.h"
#include "sound/sound.h"
#include "support/eventsums.h"
#include "window/mainwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdio>

int runSoak(long long ticks)
{
    long long beeps = 0;
    // A quarter of a million beeps back to back would only be noise.
    const platform::ScopedOverride countBeeps(sound::playOverride(),
                                              [&beeps](const sound::Sound &) { ++beeps; });

    eventsum::main &window = eventsum::implicit::main();
    // Memory per tick is read from here on: the first ticks also pay for
    // what any run needs once (fonts, caches, the first pages of the logs).
    constexpr long long growthFrom = 100'000;
    ResidentMemory atGrowthStart;
    QElapsedTimer clock;
    clock.start();
    for (long long tick = 0; tick < ticks; ++tick) {
        if (tick == growthFrom) {
            QCoreApplication::processEvents();
            atGrowthStart = residentMemory();
        }
        window.Timer1_Action();
        if (tick % 1024 == 0)
            QCoreApplication::processEvents(); // let the logs repaint now and then, as a user sees
                                               // them
    }
    QCoreApplication::processEvents();
    const ResidentMemory atEnd = residentMemory();
    const double tickSeconds = clock.elapsed() / 1000.0;

    clock.restart();
    QString why;
    const bool agree = eventsum::eventSumsAgree(window, &why);
    const double checkSeconds = clock.elapsed() / 1000.0;

    std::printf("soak: %lld ticks in %.2f s (%.1f us per tick), %lld beeps, counter %s\n", ticks,
                tickSeconds, tickSeconds * 1e6 / double(qMax(ticks, 1LL)), beeps,
                qPrintable(window.Label1()->text()));
    std::printf("soak: checked in %.2f s: %s\n", checkSeconds,
                agree ? "logs and sums agree" : qPrintable(QStringLiteral("BROKEN: ") + why));
    std::printf("soak: memory VmRSS %.1f MB, VmHWM %.1f MB (after the ticks, before the check)\n",
                atEnd.currentKb / 1024.0, atEnd.peakKb / 1024.0);
    if (ticks > growthFrom && atGrowthStart.currentKb > 0) {
        const double bytes = double(atEnd.currentKb - atGrowthStart.currentKb) * 1024.0;
        std::printf("soak: memory per tick from %lld to %lld ticks: %.1f bytes "
                    "(VmRSS %.1f MB to %.1f MB)\n",
                    growthFrom, ticks, bytes / double(ticks - growthFrom),
                    atGrowthStart.currentKb / 1024.0, atEnd.currentKb / 1024.0);
    }
    delete &window;
    return agree ? 0 : 1;
}

// Plays the program's beep once through the default audio output, loading
// the audio module only then, as the program does, keeps the
// event loop running long enough for it to be heard, and exits with 0. The
// script around it records and judges what came out.
//
// Usage: play_beep [restart-after-ms]
// With an argument the beep is started again that long after the first start.

#include "platform/resources.h"
#include "sound/sound.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    const QCoreApplication application(argc, argv);
    const auto folder = platform::resourceFolder();
    if (!folder) {
        std::fputs("play_beep: no resource folder\n", stderr);
        return 2;
    }
    const std::unique_ptr<sound::Sound> beep =
        sound::loadSound(*folder, QStringLiteral("beep-02.mp3"));
    if (!beep)
        return 2;

    int restartAfterMs = -1;
    if (argc > 1) {
        bool ok = false;
        restartAfterMs = QString::fromLocal8Bit(argv[1]).toInt(&ok);
        if (!ok || restartAfterMs < 0) {
            std::fputs("play_beep: the argument must be milliseconds\n", stderr);
            return 2;
        }
    }

    // The sound server's libraries are to come with the first sound, so the
    // beep heard here is one whose audio stack was loaded late.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly) || maps.readAll().contains("libpulse")) {
        std::fputs("play_beep: the sound server's library was loaded before the first sound\n",
                   stderr);
        return 2;
    }
    sound::playSound(beep.get());
    if (restartAfterMs >= 0)
        QTimer::singleShot(restartAfterMs, &application, [&beep] { sound::playSound(beep.get()); });
    QTimer::singleShot(800 + qMax(restartAfterMs, 0), &application, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

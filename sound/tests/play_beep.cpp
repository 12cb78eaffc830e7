// Plays the program's beep through the default audio output, as the program
// does, and runs until its standard input closes, so that the script around
// it, which records and judges what came out, decides when it has heard
// enough; a fixed time would be too short on a loaded machine. Exits with 0.
//
// Usage: play_beep [long]
// With "long" the first sound is the beep forty times over (9.5 s), and each
// line on standard input starts the beep again, replacing what is playing.

#include "platform/resources.h"
#include "sound/sound.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>

#include <unistd.h>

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

    const bool longFirst = argc > 1 && QByteArray(argv[1]) == "long";
    if (argc > 1 && !longFirst) {
        std::fputs("play_beep: the only argument is \"long\"\n", stderr);
        return 2;
    }

    // Says on standard output when each sound was handed over, so that the
    // script can time a fault from the moment the program asked to play.
    const auto play = [](const sound::Sound *sound) {
        sound::playSound(sound);
        std::puts("played");
        std::fflush(stdout);
    };
    const sound::Sound longBeep(beep->pcm().repeated(40), beep->sampleRate(), beep->channelCount());
    play(longFirst ? &longBeep : beep.get());

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n')
                play(beep.get());
        }
    });
    return QCoreApplication::exec();
}

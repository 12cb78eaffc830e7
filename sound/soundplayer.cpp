#include "soundplayer.h"

#include "audiooutput.h"
#include "platform/logging.h"
#include "platform/resources.h"
#include "sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <memory>

namespace sound::detail {

namespace {

void warnSilent(const QString &reason)
{
    qCWarning(platform::lcEventsum, "no sound will be heard: %s", qPrintable(reason));
}

std::unique_ptr<AudioOutput> openOutput()
{
    if (!QCoreApplication::instance()) {
        warnSilent(QStringLiteral("there is no application object to play it"));
        return nullptr;
    }
    const QString path = audioModulePath();
    const QString shown = QDir::toNativeSeparators(path);
    if (const auto problem = platform::whyNotReadable(path, platform::ItemKind::File)) {
        warnSilent(QStringLiteral("the audio module %1 %2").arg(shown, *problem));
        return nullptr;
    }
    // The loader is let go of, but the module stays loaded for the run:
    // the output made from it lives until the program ends.
    QPluginLoader loader(path);
    QObject *const root = loader.instance();
    if (!root) {
        warnSilent(QStringLiteral("the audio module %1 cannot be loaded (%2)")
                       .arg(shown, loader.errorString()));
        return nullptr;
    }
    auto *const module = qobject_cast<AudioModule *>(root);
    if (!module) {
        warnSilent(QStringLiteral("%1 is not this program's audio module").arg(shown));
        return nullptr;
    }
    return module->createOutput([](const QString &reason) {
        qCWarning(platform::lcEventsum, "no sound: %s", qPrintable(reason));
    });
}

} // namespace

ModulePathFunction &audioModuleOverride()
{
    static ModulePathFunction override;
    return override;
}

QString audioModulePath()
{
    if (const auto &override = audioModuleOverride())
        return override();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' +
                           QStringLiteral(EVENTSUM_AUDIO_MODULE_FROM_BIN));
}

void playThroughSharedPlayer(const Sound &sound)
{
    // Opened once per run, at the first sound: a run that never beeps never
    // loads the sound server's libraries.
    static bool opened = false;
    static std::unique_ptr<AudioOutput> output;
    if (!opened) {
        opened = true;
        // The audio thread may speak until the output is gone, so the
        // category it speaks through is made first and goes last.
        platform::lcEventsum();
        output = openOutput();
        // The audio thread ends with the application object, while everything
        // it might use still exists; a run that ends without one (an exit from
        // inside Qt) ends it among the static objects.
        if (output)
            qAddPostRoutine([] { output.reset(); });
    }
    if (output)
        output->play(sound.pcm(), sound.sampleRate(), sound.channelCount());
}

} // namespace sound::detail

#include "soundplayer.h"

#include "audiooutput.h"
#include "platform/logging.h"
#include "platform/resources.h"
#include "sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace sound::detail {

namespace {

void warnSilent(const QString &reason)
{
    qCWarning(platform::lcEventsum, "no sound will be heard: %s", qPrintable(reason));
}

std::unique_ptr<AudioOutput> openOutput(const QString &path)
{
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
    // Made on the opening thread, which ends soon; it belongs with the rest.
    root->moveToThread(QCoreApplication::instance()->thread());
    auto *const module = qobject_cast<AudioModule *>(root);
    if (!module) {
        warnSilent(QStringLiteral("%1 is not this program's audio module").arg(shown));
        return nullptr;
    }
    return module->createOutput([](const QString &reason) {
        qCWarning(platform::lcEventsum, "no sound: %s", qPrintable(reason));
    });
}

struct Request
{
    QByteArray pcm;
    int sampleRate = 0;
    int channelCount = 0;
};

// The run's one audio output. Opening the module reads libraries from the
// disk, which is no work for the window's thread: the first sound starts a
// short-lived thread that opens it and then plays that sound. Every later
// sound goes straight to the output, which hands it to its audio thread.
class SharedPlayer
{
public:
    SharedPlayer()
    {
        // The audio threads may speak until the output is gone, so the
        // category they speak through is made first and goes last.
        platform::lcEventsum();
    }
    ~SharedPlayer() { close(); }
    SharedPlayer(const SharedPlayer &) = delete;
    SharedPlayer &operator=(const SharedPlayer &) = delete;

    void play(const Sound &sound)
    {
        Request request{sound.pcm(), sound.sampleRate(), sound.channelCount()};
        std::unique_lock lock(m_mutex);
        switch (m_state) {
        case State::Open: {
            AudioOutput *const output = m_output.get();
            lock.unlock();
            output->play(request.pcm, request.sampleRate, request.channelCount);
            return;
        }
        case State::Failed:
            return;
        case State::Opening:
            m_first = std::move(request); // the newest sound replaces one not yet started
            return;
        case State::Unopened:
            break;
        }
        m_state = State::Opening;
        if (!QCoreApplication::instance()) {
            m_state = State::Failed;
            warnSilent(QStringLiteral("there is no application object to play it"));
            return;
        }
        m_first = std::move(request);
        m_opener = std::thread([this, path = audioModulePath()] { open(path); });
        // Ends the audio thread with the application object, while all it
        // might use still exists; a run that ends without one (an exit from
        // inside Qt) ends it among the static objects.
        qAddPostRoutine([] { sharedPlayer().close(); });
    }

    void close()
    {
        if (m_opener.joinable())
            m_opener.join();
        const std::lock_guard lock(m_mutex);
        m_output.reset();
        if (m_state == State::Open)
            m_state = State::Failed;
    }

    static SharedPlayer &sharedPlayer()
    {
        static SharedPlayer player;
        return player;
    }

private:
    enum class State { Unopened, Opening, Open, Failed };

    void open(const QString &path)
    {
        std::unique_ptr<AudioOutput> output = openOutput(path);
        std::optional<Request> first;
        AudioOutput *opened = output.get();
        {
            const std::lock_guard lock(m_mutex);
            m_output = std::move(output);
            m_state = opened ? State::Open : State::Failed;
            first = std::exchange(m_first, std::nullopt);
        }
        if (opened && first)
            opened->play(first->pcm, first->sampleRate, first->channelCount);
    }

    std::mutex m_mutex;
    State m_state = State::Unopened;
    std::optional<Request> m_first;
    std::unique_ptr<AudioOutput> m_output;
    std::thread m_opener;
};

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
    SharedPlayer::sharedPlayer().play(sound);
}

} // namespace sound::detail

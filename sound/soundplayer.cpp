#include "soundplayer.h"

#include "sound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>
#include <cstdio>

namespace sound::detail {

namespace {

// QAudioSink goes idle while the server still holds about 110 ms of the sound;
// stopping then cuts the end off. The stream is kept until the server reports
// the whole sound played, and a little longer for the last buffer to drain.
constexpr qint64 drainMarginMs = 40;
// A server that stops answering never reports that; the stream is given up then.
constexpr qint64 giveUpAfterMs = 2000;
constexpr int pollIntervalMs = 20;

void warnSilentOnce(const char *reason)
{
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    std::fprintf(stderr, "eventsum: no sound will be heard: %s\n", reason);
    std::fflush(stderr);
}

} // namespace

SoundPlayer::SoundPlayer(QObject *parent)
    : QObject(parent)
{
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &SoundPlayer::checkFinished);
    // Streams end while the event loop still runs, not in the middle of the
    // application object's destruction.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &SoundPlayer::release);
}

SoundPlayer::~SoundPlayer()
{
    release();
}

void SoundPlayer::play(const Sound &sound)
{
    // Without a device Qt would make a sink that never changes state.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        warnSilentOnce("there is no audio output device");
        return;
    }
    release();
    m_source = new QBuffer(this);
    m_source->setData(sound.pcm()); // shares the bytes, so the sound may go while it plays
    m_source->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, sound.format(), this);
    m_soundUSecs = sound.durationUSecs();
    m_sinceStart.start();
    m_sinceHeardAll.invalidate();
    m_sink->start(m_source);
    m_poll.start();
}

void SoundPlayer::checkFinished()
{
    if (!m_sink) {
        m_poll.stop();
        return;
    }
    const bool failed =
        m_sink->state() == QAudio::StoppedState && m_sink->error() != QAudio::NoError;
    if (!m_sinceHeardAll.isValid() && m_sink->processedUSecs() >= m_soundUSecs)
        m_sinceHeardAll.start();
    const bool drained = m_sinceHeardAll.isValid() && m_sinceHeardAll.elapsed() >= drainMarginMs;
    if (failed || drained || m_sinceStart.elapsed() >= m_soundUSecs / 1000 + giveUpAfterMs)
        release();
}

void SoundPlayer::release()
{
    m_poll.stop();
    if (m_sink) {
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    delete m_source;
    m_source = nullptr;
}

void playThroughSharedPlayer(const Sound &sound)
{
    static QPointer<SoundPlayer> player;
    if (!player) {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application) {
            warnSilentOnce("there is no application object to play it");
            return;
        }
        player = new SoundPlayer(application);
    }
    player->play(sound);
}

} // namespace sound::detail

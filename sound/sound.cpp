#include "sound.h"

#include "mp3decoder.h"
#include "platform/exceptions.h"
#include "soundplayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

namespace sound {

namespace {

QAudioFormat formatOf(const detail::DecodedAudio &audio)
{
    QAudioFormat format;
    format.setSampleRate(audio.sampleRate);
    format.setChannelCount(audio.channelCount);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Why `path` holds no sound, or nothing when `audio` got it.
std::optional<QString> readAndDecode(const QString &path,
                                     std::optional<detail::DecodedAudio> &audio)
{
    const QFileInfo info(path); // exists() and isFile() follow links
    if (!info.exists())
        return QStringLiteral("the file does not exist");
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
    if (data.isEmpty())
        return QStringLiteral("the file is empty");
    detail::DecodeResult result = detail::decodeMp3(data);
    if (!result.audio)
        return result.failure;
    audio = std::move(result.audio);
    return std::nullopt;
}

} // namespace

Sound::Sound(QByteArray pcm, const QAudioFormat &format)
    : m_pcm(std::move(pcm))
    , m_format(format)
    , m_durationUSecs(0)
{
    // QAudioFormat::durationForBytes() takes a 32-bit count; long sounds would overflow it.
    const qint64 frameBytes = format.bytesPerFrame();
    if (frameBytes > 0 && format.sampleRate() > 0)
        m_durationUSecs = m_pcm.size() / frameBytes * 1'000'000 / format.sampleRate();
}

std::unique_ptr<Sound> loadSound(const QString &folder, const QString &fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    std::optional<detail::DecodedAudio> audio;
    std::optional<QString> failure;
    try {
        failure = readAndDecode(path, audio);
    } catch (const std::exception &e) {
        // A missing sound is something the program lives with; so is one
        // too big to hold in memory.
        failure = QString::fromLocal8Bit(e.what());
    }
    if (failure) {
        std::fprintf(stderr, "eventsum: cannot load the sound %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(path)), qPrintable(*failure));
        std::fflush(stderr);
        return nullptr;
    }
    return std::make_unique<Sound>(std::move(audio->pcm), formatOf(*audio));
}

PlayObserver &playOverride()
{
    static PlayObserver observer;
    return observer;
}

void playSound(const Sound *sound)
{
    if (!sound)
        throw platform::NilObjectException(QStringLiteral("the sound to play"));
    if (const auto &observer = playOverride()) {
        observer(*sound);
        return;
    }
    detail::playThroughSharedPlayer(*sound);
}

} // namespace sound

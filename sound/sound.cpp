#include "sound.h"

#include "audiooutput.h"
#include "mp3decoder.h"
#include "platform/exceptions.h"
#include "platform/logging.h"
#include "platform/resources.h"

#include <QFile>
#include <exception>
#include <optional>
#include <utility>

namespace sound {

namespace {

// Why `path` holds no sound, or nothing when `audio` got it.
std::optional<QString> readAndDecode(const std::filesystem::path &path,
                                     std::optional<detail::DecodedAudio> &audio)
{
    if (const auto problem = platform::whyNotReadable(path, platform::ItemKind::File))
        return QStringLiteral("the file ") + *problem;
    QFile file;
    QString whyNot;
    if (!platform::openForReading(file, path, &whyNot))
        return QStringLiteral("the file cannot be read (%1)").arg(whyNot);
    // The size is checked on what is read, not on what the folder says, so a
    // file that grows meanwhile is still refused without being read whole.
    const QByteArray data = file.read(maximumFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
    if (data.size() > maximumFileBytes || file.size() > maximumFileBytes)
        return QStringLiteral("the file is too big for a beep (%1 bytes, at most %2)")
            .arg(qMax(file.size(), qint64(data.size())))
            .arg(maximumFileBytes);
    if (data.isEmpty())
        return QStringLiteral("the file is empty");
    detail::DecodeResult result = detail::decodeMp3(data, maximumDurationUSecs);
    if (!result.audio)
        return result.failure;
    audio = std::move(result.audio);
    return std::nullopt;
}

} // namespace

Sound::Sound(QByteArray pcm, int sampleRate, int channelCount)
    : m_pcm(std::move(pcm))
    , m_sampleRate(sampleRate)
    , m_channelCount(channelCount)
    , m_durationUSecs(0)
{
    const qint64 frameBytes = qint64(channelCount) * 2;
    if (frameBytes > 0 && sampleRate > 0)
        m_durationUSecs = m_pcm.size() / frameBytes * 1'000'000 / sampleRate;
}

std::unique_ptr<Sound> loadSound(const std::filesystem::path &folder, const QString &fileName)
{
    const std::filesystem::path path = folder / QFile::encodeName(fileName).toStdString();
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
        qCWarning(platform::lcEventsum, "cannot load the sound %s: %s",
                  qPrintable(platform::displayPath(path)), qPrintable(*failure));
        return nullptr;
    }
    return std::make_unique<Sound>(std::move(audio->pcm), audio->sampleRate, audio->channelCount);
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
    detail::playOnAudioThread(*sound);
}

} // namespace sound

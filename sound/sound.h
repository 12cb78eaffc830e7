#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

namespace sound {

// A beep is short: a file larger than this, or holding more audio than this,
// is refused before it is decoded in full, so a wrong file can neither stall
// the first beep nor fill the memory.
inline constexpr qint64 maximumFileBytes = 2 * 1024 * 1024;
inline constexpr qint64 maximumDurationUSecs = 10'000'000;

// A sound decoded in full into memory, ready to play without touching its
// file again: signed 16-bit samples, interleaved when there are two channels.
class Sound
{
public:
    Sound(QByteArray pcm, int sampleRate, int channelCount);
    Sound(const Sound &) = delete;
    Sound &operator=(const Sound &) = delete;

    const QByteArray &pcm() const { return m_pcm; }
    int sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }
    qint64 durationUSecs() const { return m_durationUSecs; }

private:
    QByteArray m_pcm;
    int m_sampleRate;
    int m_channelCount;
    qint64 m_durationUSecs;
};

// Reads the MP3 `fileName` in `folder` once, following links, and decodes it.
// A file that is missing, unreadable, too big, too long, empty or not MP3
// audio yields nullptr after one message (platform::lcEventsum) that names
// the file and the reason. A truncated MP3 yields the part it holds.
std::unique_ptr<Sound> loadSound(const std::filesystem::path &folder, const QString &fileName);

// Hands `sound` to the audio thread and returns at once, never waiting for
// the sound server; a sound still playing from an earlier call starts over.
// While no sound can be heard the program stays silent, saying why once per
// outage. A null sound raises NilObjectException.
void playSound(const Sound *sound);

using PlayObserver = std::function<void(const Sound &)>;

// While this holds a function, playSound() hands every sound to it instead
// of the audio output. Tests see which ticks beep through a ScopedOverride.
PlayObserver &playOverride();

} // namespace sound

#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace sound {

// A sound decoded in full into memory, ready to play without touching its
// file again.
class Sound
{
public:
    Sound(QByteArray pcm, const QAudioFormat &format);
    Sound(const Sound &) = delete;
    Sound &operator=(const Sound &) = delete;

    const QByteArray &pcm() const { return m_pcm; }
    const QAudioFormat &format() const { return m_format; }
    qint64 durationUSecs() const { return m_durationUSecs; }

private:
    QByteArray m_pcm;
    QAudioFormat m_format;
    qint64 m_durationUSecs;
};

// Reads the MP3 `fileName` in `folder` once, following links, and decodes it.
// A file that is missing, empty or not MP3 audio yields nullptr after one line
// on stderr that names the file and the reason. A truncated MP3 yields the
// part it holds.
std::unique_ptr<Sound> loadSound(const QString &folder, const QString &fileName);

// Starts `sound` on the default audio output and returns at once; a sound
// still playing from an earlier call starts over. Without an audio output the
// program stays silent, saying so once per run. Call it from the thread of the
// application object, which must exist. A null sound raises NilObjectException.
void playSound(const Sound *sound);

using PlayObserver = std::function<void(const Sound &)>;

// While this holds a function, playSound() hands every sound to it instead
// of the audio output. Tests see which ticks beep through a ScopedOverride.
PlayObserver &playOverride();

} // namespace sound

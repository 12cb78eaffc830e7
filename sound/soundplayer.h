#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QAudioSink;
class QBuffer;

namespace sound {

class Sound;

namespace detail {

// Plays one sound at a time from memory. A new sound replaces the one still
// playing, so output streams never pile up.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    explicit SoundPlayer(QObject *parent);
    ~SoundPlayer() override;

    void play(const Sound &sound);

private:
    void checkFinished();
    void release();

    QAudioSink *m_sink = nullptr;
    QBuffer *m_source = nullptr;
    qint64 m_soundUSecs = 0;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceHeardAll;
    QTimer m_poll;
};

// The run's one player, made on first use as a child of the application
// object, so it and its output stream go before the application does.
void playThroughSharedPlayer(const Sound &sound);

} // namespace detail

} // namespace sound

#pragma once

// The meeting point of the program and its audio module, a shared library
// opened at the first beep: the sound server's client library is loaded only
// by a run that beeps, and start-up stays as light as a bare window.

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

namespace sound {

// Called with a short reason when sounds stop being heard (no server, a
// server that went away or stopped answering, no output device); once per
// outage, from whichever thread noticed. The outage ends when a sound plays.
using OutageHandler = std::function<void(const QString &reason)>;

// Plays on an audio thread of its own, whose event loop owns the stream to
// the sound server.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // Hands over signed 16-bit samples, interleaved when there are two
    // channels, and returns at once, never waiting for the server. The sound
    // replaces one still playing. While the server does not answer, the sound
    // is dropped, not kept to sound late.
    virtual void play(const QByteArray &pcm, int sampleRate, int channelCount) = 0;
};

// What the module offers: the plug-in's root object implements this.
class AudioModule
{
public:
    virtual ~AudioModule() = default;
    virtual std::unique_ptr<AudioOutput> createOutput(OutageHandler onOutage) = 0;
};

} // namespace sound

#define EVENTSUM_AUDIO_MODULE_IID "de.eventsum.AudioModule/1"
Q_DECLARE_INTERFACE(sound::AudioModule, EVENTSUM_AUDIO_MODULE_IID)

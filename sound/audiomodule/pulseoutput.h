#pragma once

#include "sound/audiooutput.h"

#include <QList>
#include <pulse/pulseaudio.h>

namespace sound {

// Plays through the PulseAudio protocol, which desktop sound servers speak.
// Its main loop runs on a thread of its own; the caller only hands a sound
// over, under the loop's lock, and nothing here ever waits for the server:
// connecting, opening a stream and its end are all answers the loop receives.
// A server that goes away is connected to again at the next sound; one that
// stops answering makes sounds be dropped until it answers again.
class PulseOutput final : public AudioOutput
{
public:
    explicit PulseOutput(OutageHandler onOutage);
    ~PulseOutput() override;
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    void play(const QByteArray &pcm, int sampleRate, int channelCount) override;

private:
    // Everything below runs with the main loop's lock held.
    void connectToServer();
    void dropContext();
    void openStream();
    void closeStream();
    bool serverStillSilent() const;
    void setTimer(pa_usec_t fromNow);
    void cancelTimer();
    void outage(const QString &reason);

    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onDrained(pa_stream *stream, int success, void *self);
    static void onTimer(pa_mainloop_api *api, pa_time_event *event, const struct timeval *,
                        void *self);

    OutageHandler m_onOutage;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_mainloop_api *m_api = nullptr;
    pa_context *m_context = nullptr;
    bool m_contextWasReady = false;
    // The one stream that plays, or is being opened for, the latest sound.
    pa_stream *m_stream = nullptr;
    // Streams given up while the server had not answered yet; each is
    // closed once the server answers, so none is left behind there.
    QList<pa_stream *> m_abandoned;
    // A sound was handed over and the server has not yet answered for it.
    bool m_waiting = false;
    QByteArray m_pcm;
    pa_sample_spec m_spec = {};
    pa_usec_t m_soundUSecs = 0;
    pa_time_event *m_timer = nullptr;
    bool m_inOutage = false;
    bool m_failedToStart = false;
};

} // namespace sound

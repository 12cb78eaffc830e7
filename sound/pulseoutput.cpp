#include "audiooutput.h"

#include "platform/logging.h"
#include "sound.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <pulse/pulseaudio.h>
#include <sys/time.h>
#include <utility>

namespace sound::detail {

namespace {

// How long the server has to open a stream for a sound before it counts as
// not answering, which is said once. A server that runs opens one in
// milliseconds, but on a starved machine (a desktop at full load, or the
// program at nice 19 beside busy loops) the few steps take seconds; calling
// that an outage would say something untrue.
constexpr pa_usec_t answerTimeoutUSecs = 10'000'000;
// A beep belongs to its step: one the server could not start within this
// time (it stalled, or was stopped and resumed) is dropped unheard rather
// than sounding long after the step that asked for it.
constexpr pa_usec_t lateLimitUSecs = 1'000'000;
// A stream that plays reports its end; one that does not within this margin
// after its sound's length belongs to a server that stopped answering. As
// generous as the above, for the same reason.
constexpr pa_usec_t endTimeoutUSecs = 10'000'000;
// The limits above run on while the program itself is stopped (Ctrl+Z, a
// debugger), and on resuming the overdue limit is seen before the answers
// that came in meanwhile. So a limit that runs out only makes the server be
// asked something it answers at once when it runs; it counts as not
// answering only if that answer does not come within this further time.
constexpr pa_usec_t checkTimeoutUSecs = 2'000'000;

QString errorText(pa_context *context)
{
    const int error = context ? pa_context_errno(context) : PA_ERR_UNKNOWN;
    if (error == PA_ERR_NOENTITY)
        return QStringLiteral("there is no audio output device");
    return QString::fromUtf8(pa_strerror(error));
}

bool isOver(pa_stream_state_t state)
{
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

void forget(pa_stream *stream)
{
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    if (pa_stream_get_state(stream) == PA_STREAM_READY)
        pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

// Plays through the PulseAudio protocol. Its main loop runs on the audio
// thread; the caller only hands a sound over, under the loop's lock, and
// nothing here ever waits for the server: connecting, opening a stream and
// its end are all answers the loop receives. A server that goes away is
// connected to again at the next sound; one that stops answering makes sounds
// be dropped until it answers again.
class PulseOutput
{
public:
    PulseOutput();
    ~PulseOutput() { close(); }
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    static PulseOutput &instance()
    {
        static PulseOutput output;
        return output;
    }

    void play(const Sound &sound);
    void close();

private:
    // Everything below runs with the main loop's lock held.
    void connectToServer();
    void dropContext();
    void openStream();
    void closeStream();
    void dropAbandoned();
    bool serverStillSilent() const;
    void setTimer(pa_usec_t fromNow);
    void cancelTimer();
    void checkServer();
    void outage(const QString &reason);

    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onDrained(pa_stream *stream, int success, void *self);
    static void onServerInfo(pa_context *context, const pa_server_info *info, void *self);
    static void onTimer(pa_mainloop_api *api, pa_time_event *event, const struct timeval *,
                        void *self);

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
    pa_usec_t m_handedOverAt = 0;
    pa_time_event *m_timer = nullptr;
    // A limit ran out and the timer now runs the server's check; the
    // question asked, while the connection can take one.
    bool m_checking = false;
    pa_operation *m_question = nullptr;
    bool m_inOutage = false;
};

PulseOutput::PulseOutput()
{
    // The audio thread speaks through this category until close(): made
    // first, it goes last among the static objects.
    platform::lcEventsum();
    m_loop = pa_threaded_mainloop_new();
    if (m_loop) // before the start: naming a running loop renames the calling thread
        pa_threaded_mainloop_set_name(m_loop, "eventsum-audio");
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
        if (m_loop)
            pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        outage(QStringLiteral("the audio thread could not be started"));
        return;
    }
    m_api = pa_threaded_mainloop_get_api(m_loop);
    // Ends the audio thread with the application object, while all it might
    // use still exists; a run that ends without one (an exit from inside Qt)
    // ends it among the static objects.
    qAddPostRoutine([] { instance().close(); });
}

void PulseOutput::close()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    cancelTimer();
    closeStream();
    dropAbandoned();
    dropContext();
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

void PulseOutput::play(const Sound &sound)
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    // Dropped, not kept: the server has not answered for the last sound yet,
    // or has not answered since a stream was given up on.
    if (m_waiting || serverStillSilent()) {
        pa_threaded_mainloop_unlock(m_loop);
        return;
    }
    closeStream(); // a sound still playing starts over
    m_pcm = sound.pcm();
    m_spec.format = PA_SAMPLE_S16NE;
    m_spec.rate = uint32_t(sound.sampleRate());
    m_spec.channels = uint8_t(sound.channelCount());
    m_soundUSecs = pa_bytes_to_usec(uint64_t(m_pcm.size()), &m_spec);
    m_handedOverAt = pa_rtclock_now();
    m_waiting = true;
    if (!m_context)
        connectToServer();
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        openStream();
    if (m_waiting)
        setTimer(answerTimeoutUSecs);
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseOutput::connectToServer()
{
    // What a sound panel shows for the program's streams: its name and icon
    // as the desktop entry gives them.
    pa_proplist *const properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Ereignissumme");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "de.eventsum.eventsum");
    m_context = pa_context_new_with_proplist(m_api, nullptr, properties);
    pa_proplist_free(properties);
    if (!m_context) {
        m_waiting = false;
        outage(QStringLiteral("the connection to the sound server could not be set up"));
        return;
    }
    m_contextWasReady = false;
    pa_context_set_state_callback(m_context, &PulseOutput::onContextState, this);
    // Never start a server of our own: it would outlive the program.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        const QString reason = errorText(m_context);
        dropContext();
        m_waiting = false;
        outage(QStringLiteral("cannot reach the sound server (%1)").arg(reason));
    }
}

void PulseOutput::dropContext()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    const pa_context_state_t state = pa_context_get_state(m_context);
    if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED)
        pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseOutput::openStream()
{
    // An event sound: the desktop's volume and mute for system sounds govern
    // it, as they do the other programs' alerts. A sound panel shows its name
    // beside the program's, so it is German too.
    pa_proplist *const properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
    m_stream = pa_stream_new_with_proplist(m_context, "Signalton", &m_spec, nullptr, properties);
    pa_proplist_free(properties);
    if (!m_stream) {
        m_waiting = false;
        outage(QStringLiteral("the sound server refused a stream (%1)").arg(errorText(m_context)));
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseOutput::onStreamState, this);
    // The whole sound is written at once, and the buffer is sized to hold
    // it: the server then asks for nothing more while it plays, so the audio
    // thread wakes a few times per beep, not every few milliseconds.
    const auto soundBytes = uint32_t(m_pcm.size());
    pa_buffer_attr buffer;
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = soundBytes;
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = soundBytes;
    buffer.fragsize = uint32_t(-1);
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr,
                                   nullptr) < 0) {
        const QString reason = errorText(m_context);
        closeStream();
        m_waiting = false;
        outage(QStringLiteral("the sound server refused a stream (%1)").arg(reason));
    }
}

void PulseOutput::closeStream()
{
    if (!m_stream)
        return;
    pa_stream *const stream = std::exchange(m_stream, nullptr);
    // A stream the server has not answered for cannot be closed yet; it is
    // closed when the answer comes.
    if (pa_stream_get_state(stream) == PA_STREAM_CREATING) {
        m_abandoned.append(stream);
        return;
    }
    forget(stream);
}

// For a connection that is gone: its streams never get their answer.
void PulseOutput::dropAbandoned()
{
    for (pa_stream *stream : std::as_const(m_abandoned)) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
    }
    m_abandoned.clear();
}

bool PulseOutput::serverStillSilent() const
{
    return m_context && !m_abandoned.isEmpty() &&
           pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

void PulseOutput::setTimer(pa_usec_t fromNow)
{
    cancelTimer();
    timeval when = {};
    pa_timeval_add(pa_gettimeofday(&when), fromNow);
    m_timer = m_api->time_new(m_api, &when, &PulseOutput::onTimer, this);
}

// Also ends a check of the server: whatever ends a wait ends its check.
void PulseOutput::cancelTimer()
{
    if (m_timer)
        m_api->time_free(m_timer);
    m_timer = nullptr;
    m_checking = false;
    if (m_question) {
        pa_operation_cancel(m_question);
        pa_operation_unref(m_question);
        m_question = nullptr;
    }
}

void PulseOutput::checkServer()
{
    setTimer(checkTimeoutUSecs);
    m_checking = true;
    // A connection still being made takes no question: its next steps and
    // the stream's, already asked for, are the answer awaited.
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        m_question = pa_context_get_server_info(m_context, &PulseOutput::onServerInfo, this);
}

void PulseOutput::outage(const QString &reason)
{
    if (m_inOutage)
        return;
    m_inOutage = true;
    qCWarning(platform::lcEventsum, "no sound: %s", qPrintable(reason));
}

void PulseOutput::onContextState(pa_context *context, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        output->m_contextWasReady = true;
        if (output->m_waiting && !output->m_stream)
            output->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        const QString reason = errorText(context);
        const bool wasReady = output->m_contextWasReady;
        output->cancelTimer();
        output->m_waiting = false;
        output->closeStream();
        output->dropAbandoned();
        output->dropContext(); // libpulse holds the context until this callback returns
        output->outage(wasReady ? QStringLiteral("the sound server went away (%1)").arg(reason)
                                : QStringLiteral("cannot reach the sound server (%1)").arg(reason));
        break;
    }
    default:
        break;
    }
}

void PulseOutput::onStreamState(pa_stream *stream, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (stream != output->m_stream) {
        // Given up on earlier: closed as soon as the server answers for it.
        if (state == PA_STREAM_READY || isOver(state)) {
            output->m_abandoned.removeOne(stream);
            forget(stream);
        }
        return;
    }
    if (state == PA_STREAM_READY) {
        output->cancelTimer();
        output->m_waiting = false;
        if (pa_rtclock_now() - output->m_handedOverAt > lateLimitUSecs) {
            // Too late for its step: the stream goes unplayed.
            output->closeStream();
            output->m_pcm.clear();
            return;
        }
        output->m_inOutage = false;
        pa_stream_write(stream, output->m_pcm.constData(), size_t(output->m_pcm.size()), nullptr, 0,
                        PA_SEEK_RELATIVE);
        output->m_pcm.clear();
        // The server says when the last sample has been played: the stream
        // goes then, not earlier (cutting the end off) and without polling.
        if (pa_operation *drain = pa_stream_drain(stream, &PulseOutput::onDrained, output))
            pa_operation_unref(drain);
        output->setTimer(output->m_soundUSecs + endTimeoutUSecs);
    } else if (isOver(state)) {
        const QString reason = errorText(pa_stream_get_context(stream));
        output->cancelTimer();
        output->m_waiting = false;
        output->closeStream();
        output->outage(QStringLiteral("the sound server refused to play (%1)").arg(reason));
    }
}

void PulseOutput::onDrained(pa_stream *stream, int, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    if (stream != output->m_stream)
        return;
    output->cancelTimer();
    output->closeStream();
}

// The server answered its check: it runs, so the time that ran out was the
// program's own. What it had not done for the sound by then is given up
// without a word, as a beep too late for its step is.
void PulseOutput::onServerInfo(pa_context *, const pa_server_info *, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    // Done, so only our hold on it goes; an error answers as well.
    pa_operation_unref(std::exchange(output->m_question, nullptr));
    output->cancelTimer();
    output->closeStream();
    output->m_waiting = false;
}

void PulseOutput::onTimer(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    if (!output->m_checking) {
        output->checkServer();
        return;
    }
    output->cancelTimer();
    output->closeStream();
    // It did not open the stream in time or stopped playing it, and has
    // not answered since.
    output->m_waiting = false;
    output->outage(QStringLiteral("the sound server does not answer"));
}

} // namespace

void playOnAudioThread(const Sound &sound)
{
    PulseOutput::instance().play(sound);
}

} // namespace sound::detail

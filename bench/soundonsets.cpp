/*
 * Records a mono 16-bit 44.1 kHz PulseAudio stream on a thread of its own and notes each onset: a
 * sample louder than the threshold after at least 50 ms below it. Onsets are stored in monotonicNs
 * time, the clock FrameProbe uses, moved back by the sample's place in the chunk and the stream
 * latency. The recorder appends under the mutex and notifies; onsetAfter waits on that condition
 * for an onset at or after a given time. Construction opens the stream and starts the thread, and
 * destruction stops and joins the thread before freeing the stream.
 */
#include "soundonsets.h"

#include "frameprobe.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {
constexpr int rate = 44100;
// 44100 / 200 = 220 samples per read.
constexpr int chunk = rate / 200;           // 5 ms
// 44100 / 20 = 2205 quiet samples.
constexpr int quietBeforeOnset = rate / 20; // 50 ms
// 655 out of a full scale of 32767.
constexpr int loud = 655;                   // 2 % of full scale
} // namespace

struct SoundOnsets::Private
{
    pa_simple *stream = nullptr;
    std::thread recorder;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int64_t> onsets;

    void record()
    {
        std::int16_t samples[chunk];
        // Starting at the threshold makes the first loud sample an onset.
        int quiet = quietBeforeOnset;
        while (!stopping) {
            int error = 0;
            // One chunk of 440 bytes; a read error ends the thread, after which no more onsets
            // arrive.
            if (pa_simple_read(stream, samples, sizeof samples, &error) < 0)
                return;
            const std::int64_t readAt = monotonicNs();
            const pa_usec_t latency = pa_simple_get_latency(stream, &error);
            for (int i = 0; i < chunk; ++i) {
                if (std::abs(samples[i]) <= loud) {
                    ++quiet;
                    continue;
                }
                // quiet is reset by every loud sample, so a sound that keeps going gives one
                // onset.
                if (quiet >= quietBeforeOnset) {
                    // The sample was heard this long before the read returned.
                    const std::int64_t before = std::int64_t(chunk - i) * 1'000'000'000 / rate +
                                                std::int64_t(latency) * 1000;
                    const std::lock_guard lock(mutex);
                    onsets.push_back(readAt - before);
                    changed.notify_all();
                }
                quiet = 0;
            }
        }
    }
};

SoundOnsets::SoundOnsets(const char *source)
    : d(std::make_unique<Private>())
{
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, rate, 1};
    pa_buffer_attr buffering{};
    buffering.maxlength = std::uint32_t(-1);
    buffering.fragsize = chunk * sizeof(std::int16_t);
    int error = 0;
    d->stream = pa_simple_new(nullptr, "eventsum bench", PA_STREAM_RECORD, source, "onsets",
                              &sampleFormat, nullptr, &buffering, &error);
    // The thread starts only if the stream opened; it uses d, which lives until the destructor
    // joins it.
    if (d->stream)
        d->recorder = std::thread([this] { d->record(); });
}

SoundOnsets::~SoundOnsets()
{
    d->stopping = true;
    if (d->recorder.joinable())
        d->recorder.join(); // a read returns within one chunk
    if (d->stream)
        pa_simple_free(d->stream);
}

bool SoundOnsets::isValid() const
{
    return d->stream != nullptr;
}

// Returns the first stored onset at or after from, or 0 on timeout. The predicate is checked
// before any wait, so an onset already recorded returns at once.
std::int64_t SoundOnsets::onsetAfter(std::int64_t from, int timeoutMs)
{
    std::unique_lock lock(d->mutex);
    std::int64_t found = 0;
    d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const std::int64_t onset : d->onsets) {
            if (onset >= from) {
                found = onset;
                return true;
            }
        }
        return false;
    });
    return found;
}

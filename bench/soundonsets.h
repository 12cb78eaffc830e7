#pragma once

#include <cstdint>
#include <memory>

// Records a PulseAudio source (the null sink's monitor) on a thread of its
// own and notes when each sound starts: a sample above 2 % of full scale
// after at least 50 ms below it. Times are on monotonicNs()'s clock, with the
// recording's own latency taken off.
class SoundOnsets
{
public:
    explicit SoundOnsets(const char *source);
    ~SoundOnsets();
    SoundOnsets(const SoundOnsets &) = delete;
    SoundOnsets &operator=(const SoundOnsets &) = delete;

    // False when the source cannot be recorded.
    bool isValid() const;

    // The first onset at or after `from`, waiting up to `timeoutMs` for one;
    // 0 when none came.
    std::int64_t onsetAfter(std::int64_t from, int timeoutMs);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>

// Watches a private X server for the first full frame of the next top-level
// window that appears: the moment its client has drawn every pixel of it at
// least once. The X DAMAGE extension reports each drawing; nothing is read
// back from the screen.
class FrameProbe
{
public:
    FrameProbe();
    ~FrameProbe();
    FrameProbe(const FrameProbe &) = delete;
    FrameProbe &operator=(const FrameProbe &) = delete;

    // False when there is no display or it lacks the DAMAGE extension.
    bool isValid() const;

    // Waits up to `timeoutMs` for a top-level window to be mapped and fully
    // drawn; returns the monotonic time in ns when it was, or 0 on timeout.
    std::int64_t waitForFullFrame(int timeoutMs);
    // When the window of that full frame was mapped (monotonic ns).
    std::int64_t mappedAt() const;

    // After waitForFullFrame: waits up to `timeoutMs` for a drawing that
    // touches the rectangle (x, y, width, height) of that window; returns its
    // monotonic time in ns, or 0 on timeout.
    std::int64_t waitForDrawingIn(int x, int y, int width, int height, int timeoutMs);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Monotonic clock in ns, the clock every time of the probe is on.
std::int64_t monotonicNs();

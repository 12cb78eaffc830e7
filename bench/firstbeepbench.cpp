// The first beep of a fresh program: from the repaint of the lower log that
// comes with the first step of two to the beep's sound on the null sink. The
// program is started in the X server named by DISPLAY, "Start" is clicked,
// and its sound is recorded from the PulseAudio server in PULSE_SERVER.
//
//   eventsum_firstbeep_bench RUNS PROGRAM
#include "frameprobe.h"
#include "soundonsets.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char **environ;

namespace {

// The lower log inside the window (which sits at 0,0 without a window
// manager), less its last rows, where the counter label overlaps it.
constexpr int lowerLogX = 0, lowerLogY = 425, lowerLogWidth = 600, lowerLogHeight = 80;
// Where "Start" is.
constexpr const char *startX = "74";
constexpr const char *startY = "578";
constexpr std::int64_t msNs = 1'000'000;

bool spawn(const char *const *arguments, pid_t *pid)
{
    return posix_spawnp(pid, arguments[0], nullptr, nullptr, const_cast<char *const *>(arguments),
                        environ) == 0;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// One fresh start; the latency in ms goes to `latencyMs`.
bool measureFirstBeep(const char *program, double *latencyMs)
{
    SoundOnsets onsets("nullsink.monitor");
    FrameProbe probe;
    if (!onsets.isValid() || !probe.isValid()) {
        if (!onsets.isValid())
            std::fprintf(stderr, "firstbeep: cannot record the null sink's monitor\n");
        return false;
    }
    pid_t pid = 0;
    const char *run[] = {program, nullptr};
    if (!spawn(run, &pid) || probe.waitForFullFrame(60'000) == 0) {
        std::fprintf(stderr, "firstbeep: %s showed no window\n", program);
        if (pid)
            stop(pid);
        return false;
    }
    pid_t clicker = 0;
    const char *click[] = {"xdotool", "mousemove", "--sync", startX, startY, "click", "1", nullptr};
    int status = 0;
    if (!spawn(click, &clicker) || waitpid(clicker, &status, 0) != clicker || status != 0) {
        std::fprintf(stderr, "firstbeep: cannot click \"Start\" with xdotool\n");
        stop(pid);
        return false;
    }
    // A step of two comes at a random tick; a repaint of the lower log with
    // no beep after it (none is expected) is passed over.
    const std::int64_t deadline = monotonicNs() + 180'000 * msNs;
    for (;;) {
        const int left = int((deadline - monotonicNs()) / msNs);
        const std::int64_t repainted =
            left > 0
                ? probe.waitForDrawingIn(lowerLogX, lowerLogY, lowerLogWidth, lowerLogHeight, left)
                : 0;
        if (repainted == 0) {
            std::fprintf(stderr, "firstbeep: the lower log was not repainted within 180 s\n");
            stop(pid);
            return false;
        }
        const std::int64_t heard = onsets.onsetAfter(repainted - 500 * msNs, 1500);
        if (heard != 0) {
            *latencyMs = double(heard - repainted) / double(msNs);
            stop(pid);
            return true;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<double> latencies;
    for (int run = 0; run < runs; ++run) {
        double latency = 0;
        if (!measureFirstBeep(argv[2], &latency))
            return 1;
        latencies.push_back(latency);
        std::printf("first beep %2d: sound %.1f ms after the lower log's repaint\n", run + 1,
                    latency);
        std::fflush(stdout);
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("first beep, from the lower log's repaint to sound on the sink: median %.1f ms, "
                "worst %.1f ms (%d fresh starts)\n",
                latencies[latencies.size() / 2], latencies.back(), runs);
    return 0;
}

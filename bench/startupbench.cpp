// Start-up of the real program beside a bare Qt Widgets window, in the X
// server named by DISPLAY: each is started as a fresh process, alternately,
// and timed from the moment it is spawned to its first full frame. Its
// resident memory is read one second after the start.
//
//   eventsum_startup_bench PAIRS BARE_PROGRAM PROGRAM
#include "frameprobe.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

struct Start
{
    double mapMs = 0;
    double frameMs = 0;
    double rssMb = 0;
};

double residentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// One start of `program`; false when it showed no full frame or ended early.
bool measureStart(const char *program, Start *start)
{
    FrameProbe probe;
    if (!probe.isValid()) {
        return false;
    }
    char *arguments[] = {const_cast<char *>(program), nullptr};
    const std::int64_t spawned = monotonicNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) != 0) {
        std::fprintf(stderr, "startup: cannot start %s\n", program);
        return false;
    }
    const std::int64_t framed = probe.waitForFullFrame(60'000);
    if (framed == 0) {
        std::fprintf(stderr, "startup: %s showed no full frame within 60 s\n", program);
        stop(pid);
        return false;
    }
    start->frameMs = double(framed - spawned) / 1e6;
    start->mapMs = double(probe.mappedAt() - spawned) / 1e6;
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(spawned + 1'000'000'000)));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != 0) {
        std::fprintf(stderr, "startup: %s ended within a second\n", program);
        return false;
    }
    start->rssMb = residentMb(pid);
    stop(pid);
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PAIRS BARE_PROGRAM PROGRAM\n", argv[0]);
        return 2;
    }
    const int pairs = std::atoi(argv[1]);
    const char *programs[2] = {argv[2], argv[3]};
    std::vector<double> frames[2], memory[2], ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        Start starts[2];
        // Alternate which goes first, so neither always finds warmer caches.
        const int first = pair % 2;
        for (int i : {first, 1 - first}) {
            if (!measureStart(programs[i], &starts[i]))
                return 1;
            frames[i].push_back(starts[i].frameMs);
            memory[i].push_back(starts[i].rssMb);
        }
        ratios.push_back(starts[1].frameMs / starts[0].frameMs);
        std::printf("startup pair %2d: bare mapped %6.1f ms, drawn %6.1f ms, %5.1f MB; "
                    "program mapped %6.1f ms, drawn %6.1f ms, %5.1f MB\n",
                    pair + 1, starts[0].mapMs, starts[0].frameMs, starts[0].rssMb, starts[1].mapMs,
                    starts[1].frameMs, starts[1].rssMb);
        std::fflush(stdout);
    }
    std::printf("startup to first full frame, median of %d pairs: bare %.1f ms, program %.1f ms, "
                "ratio %.2f (median of the pairs' ratios %.2f)\n",
                pairs, median(frames[0]), median(frames[1]), median(frames[1]) / median(frames[0]),
                median(ratios));
    std::printf("resident memory 1 s after start, median: bare %.1f MB, program %.1f MB "
                "(+%.1f MB)\n",
                median(memory[0]), median(memory[1]), median(memory[1]) - median(memory[0]));
    return 0;
}

#pragma once

// The process around the program: its standard streams made safe before
// anything else runs, and its end kept from hanging once the exit status is
// settled. One file per system, picked by platform/CMakeLists.txt:
// process_posix.cpp for Linux and the other POSIX systems.
namespace platform {

// Opens each of standard input, output and error that is closed on the null
// device. Otherwise the next file or connection the program opens would take
// its number, and a message meant for standard error would go into it: into
// the display connection, which then never answers again. A message written
// to a pipe whose reader has gone then fails quietly instead of ending the
// program (SIGPIPE). Where the null device cannot be opened, says so and ends
// the process with status 1. Call it first, before anything opens a file.
void secureStandardStreams();

// While one lives, the process ends at once with `exitStatus` should
// `seconds` pass first: for a teardown that must not hold the process up
// once its exit status is settled. One at a time.
class ExitDeadline
{
public:
    ExitDeadline(int exitStatus, unsigned seconds);
    ~ExitDeadline();
    ExitDeadline(const ExitDeadline &) = delete;
    ExitDeadline &operator=(const ExitDeadline &) = delete;
};

} // namespace platform

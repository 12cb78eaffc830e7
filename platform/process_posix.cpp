#include "process.h"

#include "logging.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

volatile std::sig_atomic_t deadlineStatus = 0;

extern "C" void endAtDeadline(int)
{
    std::_Exit(deadlineStatus); // safe in a signal handler, unlike exit()
}

} // namespace

void secureStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // A new descriptor takes the lowest free number: this one, since
        // those below it are open by now.
        if (::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY) == -1) {
            qCCritical(lcEventsum, "cannot start: /dev/null cannot be opened (%s)",
                       std::strerror(errno));
            std::_Exit(EXIT_FAILURE);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

ExitDeadline::ExitDeadline(int exitStatus, unsigned seconds)
{
    deadlineStatus = exitStatus;
    struct sigaction action = {};
    action.sa_handler = endAtDeadline;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(seconds);
}

ExitDeadline::~ExitDeadline()
{
    alarm(0);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
}

} // namespace platform

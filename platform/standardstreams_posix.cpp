#include "standardstreams.h"

#include "logging.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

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

} // namespace platform

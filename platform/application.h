#pragma once

#include <exception>
#include <memory>
#include <utility>

namespace platform {

// Makes the application object. From here on one message handler of ours
// sees what Qt prints. When no display can be reached, Qt would abort after
// a few lines of its own; instead one line says what was tried and the
// process exits with 1. When the display goes away under the running
// program, Qt's X11 plug-in ends the process from inside; one line of ours
// says so first and the process exits with 1 at once, before static
// destructors can run over Qt's half-gone globals.
template <class Application> std::unique_ptr<Application> createApplication(int &argc, char **argv);

// Ends the event loop with the given exit code.
void quitApplication(int exitCode);

// Prints an exception that nobody handled to stderr, naming it.
void reportUnhandledException(std::exception_ptr exception) noexcept;

// Calls `handler`; an exception leaving it is reported instead of entering
// Qt's event loop, which is not exception-safe. What ran before stays done.
template <class Handler> void callGuarded(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        reportUnhandledException(std::current_exception());
    }
}

namespace detail {
// While one lives, Qt's messages are held back: if the display cannot be
// reached, they are dropped for our one line; otherwise they are printed
// when it goes.
class HeldMessages
{
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;
};
} // namespace detail

template <class Application> std::unique_ptr<Application> createApplication(int &argc, char **argv)
{
    const detail::HeldMessages held;
    return std::make_unique<Application>(argc, argv);
}

} // namespace platform

#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <utility>

class QApplication;
class QWidget;

namespace platform {

// Brings the process up for Qt. The program reads no argument, so Qt gets
// only the program's name: "-platform", "-stylesheet" and the like do
// nothing. Also keeps the process quiet and self-contained: Qt's own echo of
// a sound-server failure is dropped (the program says it once itself), and
// without a session bus none is launched behind the program's back. The
// fonts are loaded ahead from here on (fontwarmup.h).
void initialiseRuntime(int &argc, char **argv);
int &argumentCount();
char **argumentVector();

// Makes the application object. When no display can be reached, Qt would
// abort; instead one line says what was tried and the process exits with 1.
template <class Application> std::unique_ptr<Application> createApplication();

// Qt's own texts (context menus, standard buttons) in `language`, for
// instance "de", whatever the system's language. Without Qt's translation
// file they stay English; that is not an error.
void loadToolkitTranslations(const QString &language);

// The registered application object is owned by the platform until the
// finalisers run; windows kept with keepWindow() go just before it. Should Qt
// end the process from inside (a lost display), neither is destroyed: Qt's
// own globals are half gone by then.
void registerApplication(std::unique_ptr<QApplication> application);
QApplication *application();
void keepWindow(QWidget *window);

// Runs the event loop; its result becomes the exit status.
void runEventLoop();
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

void setExitStatus(int status);
// Destroys the kept windows and then the application object.
void runFinalisers();
// The process's exit status: the event loop's result, or what was set.
int exitStep();

namespace detail {
void applicationCreated();

class DisplayFailureGuard
{
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard &) = delete;
    DisplayFailureGuard &operator=(const DisplayFailureGuard &) = delete;
};
} // namespace detail

template <class Application> std::unique_ptr<Application> createApplication()
{
    const detail::DisplayFailureGuard guard;
    auto application = std::make_unique<Application>(argumentCount(), argumentVector());
    detail::applicationCreated();
    return application;
}

} // namespace platform

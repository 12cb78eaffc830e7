#include "application.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace platform {

namespace {

struct Runtime
{
    int argc = 0;
    char **argv = nullptr;
    std::unique_ptr<QApplication> application;
    std::vector<QPointer<QWidget>> windows;
    int exitStatus = 0;
};

Runtime &runtime()
{
    static Runtime state;
    return state;
}

// Messages Qt prints while it connects to the display. They are held back:
// if the connection fails, one line of our own says so instead.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("eventsum: cannot start: no display could be reached "
                   "(the windowing system's platform plugin could not be initialised)\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.push_back({type, QByteArray(context.file), context.line,
                            QByteArray(context.function), QByteArray(context.category), text});
}

} // namespace

void initialiseRuntime(int &argc, char **argv)
{
    runtime().argc = argc;
    runtime().argv = argv;
}

int &argumentCount()
{
    return runtime().argc;
}

char **argumentVector()
{
    return runtime().argv;
}

void registerApplication(std::unique_ptr<QApplication> application)
{
    runtime().application = std::move(application);
}

QApplication *application()
{
    return runtime().application.get();
}

void keepWindow(QWidget *window)
{
    runtime().windows.emplace_back(window);
}

void runEventLoop()
{
    runtime().exitStatus = QApplication::exec();
}

void quitApplication(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

void reportUnhandledException(std::exception_ptr exception) noexcept
{
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        qCritical("eventsum: unhandled exception: %s", e.what());
    } catch (...) {
        qCritical("eventsum: unhandled exception of unknown type");
    }
}

void setExitStatus(int status)
{
    runtime().exitStatus = status;
}

void runFinalisers()
{
    for (const QPointer<QWidget> &window : std::exchange(runtime().windows, {}))
        delete window.data(); // top-level windows have no parent to do it
    runtime().application.reset();
}

int exitStep()
{
    return runtime().exitStatus;
}

namespace detail {

DisplayFailureGuard::DisplayFailureGuard()
{
    heldMessages.clear();
    previousHandler = qInstallMessageHandler(holdMessage);
}

DisplayFailureGuard::~DisplayFailureGuard()
{
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : std::exchange(heldMessages, {})) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace detail

} // namespace platform

#include "application.h"

#include "fontwarmup.h"
#include "logging.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace platform {

namespace {

struct Runtime
{
    QByteArray programName;
    std::array<char *, 2> argv{};
    int argc = 0;
    std::unique_ptr<QApplication> application;
    std::vector<QPointer<QWidget>> windows;
    int exitStatus = 0;
};

Runtime &runtime()
{
    // Never destroyed: when Qt ends the process from inside its display
    // plug-in (the display went away), the static destructors run while Qt's
    // own globals are already gone, and deleting the application or a window
    // then would crash. The normal way out destroys both in runFinalisers().
    static Runtime *const state = new Runtime;
    return *state;
}

// Without a session bus, the D-Bus library would launch one on first use (Qt's
// accessibility bridge asks for it) that outlives the program and leaves files
// in HOME. Without a bus, accessibility is simply off.
void preventSessionBusLaunch()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus")))
        return; // the bus of the user's session, found there without launching anything
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// What Qt tried to reach, for the one line that says it could not.
QString displaysTried()
{
    QStringList platforms = qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts);
    if (platforms.isEmpty()) {
        if (qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland")
            platforms << QStringLiteral("wayland");
        platforms << QStringLiteral("xcb");
    }
    QStringList tried;
    for (const QString &platform : std::as_const(platforms)) {
        const QString name = platform.section(u':', 0, 0);
        if (name.startsWith(u"wayland")) {
            const QString socket =
                qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
            tried << (socket.startsWith(u'/')
                          ? QStringLiteral("the Wayland socket %1").arg(socket)
                          : QStringLiteral("the Wayland socket %1 in %2")
                                .arg(socket,
                                     qEnvironmentVariable("XDG_RUNTIME_DIR",
                                                          QStringLiteral("(no XDG_RUNTIME_DIR)"))));
        } else if (name == u"xcb") {
            const QString display = qEnvironmentVariable("DISPLAY");
            tried << (display.isEmpty() ? QStringLiteral("an X display (DISPLAY is not set)")
                                        : QStringLiteral("the X display %1").arg(display));
        } else {
            tried << QStringLiteral("the \"%1\" platform").arg(name);
        }
    }
    return tried.join(QStringLiteral(", then "));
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
        QString missing;
        for (const HeldMessage &held : heldMessages) {
            if (held.text.startsWith(u"Could not find the Qt platform plugin"))
                missing = held.text.section(u'"', 1, 1);
        }
        QString line = QStringLiteral("cannot start: no display could be reached (tried %1)")
                           .arg(displaysTried());
        if (!missing.isEmpty())
            line += QStringLiteral("; Qt's \"%1\" platform plug-in is not installed").arg(missing);
        // Still inside Qt's message output: a message of ours from here would
        // lose its category, so the line is written as the category writes it.
        std::fprintf(stderr, "%s: %s\n", lcEventsum().categoryName(), qPrintable(line));
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.push_back({type, QByteArray(context.file), context.line,
                            QByteArray(context.function), QByteArray(context.category), text});
}

// Once the display is there, the one message that ends the process: Qt's X11
// plug-in reports a broken connection and then exits. Reached through Xlib,
// Xlib would add a line of its own before exiting, so the process ends here,
// after one line of ours.
QtMessageHandler handlerBeforeWatch = nullptr;

[[noreturn]] void endForLostDisplay(const QString &what)
{
    std::fprintf(stderr, "%s: lost the display: %s\n", lcEventsum().categoryName(),
                 qPrintable(what));
    std::fflush(stderr);
    std::_Exit(1);
}

// The error of the X11 connection, 0 while it holds or without one.
int displayConnectionError()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    return connection ? xcb_connection_has_error(connection) : 0;
}

void watchForLostDisplay(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(u"The X11 connection broke"))
        endForLostDisplay(text);
    // Another part of the plug-in, busy when the server went, may notice
    // first and complain of what it could not do (a shared-memory image,
    // say): only the lost display is worth a line then.
    if (context.category && std::strncmp(context.category, "qt.qpa.xcb", 10) == 0)
        if (const int error = displayConnectionError())
            endForLostDisplay(QStringLiteral("The X11 connection broke (error %1).").arg(error));
    if (handlerBeforeWatch)
        handlerBeforeWatch(type, context, text);
}

} // namespace

void initialiseRuntime(int &argc, char **argv)
{
    Runtime &state = runtime();
    state.programName = argc > 0 && argv[0] ? QByteArray(argv[0]) : QByteArrayLiteral("eventsum");
    state.argv = {state.programName.data(), nullptr};
    state.argc = 1;

    preventSessionBusLaunch();
    startFontWarmUp();
}

int &argumentCount()
{
    return runtime().argc;
}

char **argumentVector()
{
    return runtime().argv.data();
}

void loadToolkitTranslations(const QString &language)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_") + language,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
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
    finishFontWarmUp(); // long done by now; from here on the program runs on one thread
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
        qCCritical(lcEventsum, "unhandled exception: %s", e.what());
    } catch (...) {
        qCCritical(lcEventsum, "unhandled exception of unknown type");
    }
}

void setExitStatus(int status)
{
    runtime().exitStatus = status;
}

void runFinalisers()
{
    finishFontWarmUp(); // long done unless start-up failed before the application

    for (const QPointer<QWidget> &window : std::exchange(runtime().windows, {}))
        delete window.data(); // top-level windows have no parent to do it
    runtime().application.reset();
}

int exitStep()
{
    return runtime().exitStatus;
}

namespace detail {

void applicationCreated()
{
    continueFontWarmUp();
}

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
    if (!handlerBeforeWatch)
        handlerBeforeWatch = qInstallMessageHandler(watchForLostDisplay);
}

} // namespace detail

} // namespace platform

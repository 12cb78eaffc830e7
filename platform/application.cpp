#include "application.h"

#include "logging.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace platform {

namespace {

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
bool holding = false;
QtMessageHandler qtHandler = nullptr;

[[noreturn]] void endWithOneLine(const QString &line)
{
    // Still inside Qt's message output: a message of ours from here would
    // lose its category, so the line is written as the category writes it.
    // _Exit, because Qt's exit() would run static destructors over its own
    // half-gone globals.
    std::fprintf(stderr, "%s: %s\n", lcEventsum().categoryName(), qPrintable(line));
    std::fflush(stderr);
    std::_Exit(1);
}

[[noreturn]] void endForNoDisplay()
{
    QString missing;
    for (const HeldMessage &held : heldMessages) {
        if (held.text.startsWith(u"Could not find the Qt platform plugin"))
            missing = held.text.section(u'"', 1, 1);
    }
    QString line = QStringLiteral("cannot start: no display could be reached (tried %1)")
                       .arg(displaysTried());
    if (!missing.isEmpty())
        line += QStringLiteral("; Qt's \"%1\" platform plug-in is not installed").arg(missing);
    endWithOneLine(line);
}

// The error of the X11 connection, 0 while it holds or without one. The
// libxcb that Qt loaded answers; the program does not link it.
int displayConnectionError()
{
    using HasError = int (*)(xcb_connection_t *);
    static const auto hasError =
        reinterpret_cast<HasError>(dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    return hasError && connection ? hasError(connection) : 0;
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (holding) {
        if (type == QtFatalMsg)
            endForNoDisplay();
        heldMessages.push_back({type, QByteArray(context.file), context.line,
                                QByteArray(context.function), QByteArray(context.category), text});
        return;
    }
    // Qt's X11 plug-in reports a broken connection and then exits.
    if (text.startsWith(u"The X11 connection broke"))
        endWithOneLine(QStringLiteral("lost the display: ") + text);
    // Another part of the plug-in, busy when the server went, may notice
    // first and complain of what it could not do (a shared-memory image,
    // say): only the lost display is worth a line then.
    if (context.category && std::strncmp(context.category, "qt.qpa.xcb", 10) == 0)
        if (const int error = displayConnectionError())
            endWithOneLine(
                QStringLiteral("lost the display: The X11 connection broke (error %1).").arg(error));
    qtHandler(type, context, text);
}

} // namespace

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

namespace detail {

HeldMessages::HeldMessages()
{
    if (!qtHandler)
        qtHandler = qInstallMessageHandler(handleMessage);
    holding = true;
}

HeldMessages::~HeldMessages()
{
    holding = false;
    for (const HeldMessage &message : std::exchange(heldMessages, {})) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        qtHandler(message.type, context, message.text);
    }
}

} // namespace detail

} // namespace platform

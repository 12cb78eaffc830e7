// The program's start-up, in the order it runs:
//
//   run: the standard streams, the runtime, the static initialisers
//     Main
//       EarlyStartup: high-DPI and dark appearance, InitFileTypes,
//                     NewAppInstance, ApplicationAddMenuHandlers
//       LateStartup -> MakeDefaultView (opens the window)
//       the event loop
//   the finalisers and the exit step
//
// The first exception ends the running step and every later one; Main
// reports it, skips the event loop and makes the exit status 1.
#include "startup.h"

#include "app.h"
#include "menus/mainmenubar.h"
#include "platform/application.h"
#include "platform/logging.h"
#include "platform/process.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QPointer>
#include <QTranslator>

#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace eventsum::startup {

namespace {

// What start-up makes; the finalisers delete it, never a static's
// destructor: should Qt end the process from inside, its own globals are
// half gone by the time those run.
int qtArgc = 1;
char *qtArgv[2] = {};
App *application = nullptr;
QPointer<QWidget> defaultView;
int exitStatus = 0;
StepObserver stepObserver;

void enter(const QString &step)
{
    if (stepObserver)
        stepObserver(step);
}

void initialiseRuntime(char *programName);
void runStaticInitialisers();
void runFinalisers();
QIcon windowIcon();
void loadToolkitTranslations(const QString &language);

} // namespace

void setStepObserver(StepObserver observer)
{
    stepObserver = std::move(observer);
}

int run(int argc, char **argv)
{
    // First of all: started with standard error closed (as some launchers
    // do), the display connection would otherwise take its place and our
    // first message would stall the window for good. Nothing before main()
    // keeps a file or a connection open.
    platform::secureStandardStreams();
    initialiseRuntime(argc > 0 ? argv[0] : nullptr);
    try {
        runStaticInitialisers();
        Main();
    } catch (...) {
        platform::reportUnhandledException(std::current_exception());
        exitStatus = 1;
    }
    runFinalisers();
    return exitStatus;
}

void Main()
{
    try {
        enter(QStringLiteral("Main"));
        EarlyStartup();
        LateStartup();
        exitStatus = QApplication::exec();
    } catch (...) {
        platform::reportUnhandledException(std::current_exception());
        exitStatus = 1;
    }
}

void EarlyStartup()
{
    enter(QStringLiteral("EarlyStartup"));
    // High DPI: Qt 6 always scales; this keeps fractional factors instead of
    // rounding, so the fixed layout keeps its proportions on 125 % or 150 %.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // Dark appearance: Qt takes the desktop's light or dark palette by itself;
    // the window fixes its own colours, so both show the same picture.
    QGuiApplication::setDesktopSettingsAware(true);
    // The menus are hidden; only their shortcuts work, in the window. On a
    // desktop with a global menu bar they would be empty there as well, and
    // looking for one costs start-up a call to the session bus that a stalled
    // bus would hold up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    InitFileTypes();
    NewAppInstance();
    ApplicationAddMenuHandlers();
}

void InitFileTypes()
{
    // The program opens no documents, so there are no file types to declare.
    enter(QStringLiteral("InitFileTypes"));
}

void NewAppInstance()
{
    enter(QStringLiteral("NewAppInstance"));
    auto app = platform::createApplication<App>(qtArgc, qtArgv);
    // The desktop entry's name: what a screen reader calls the application,
    // and the window's class on X11. With the app id on Wayland it is what a
    // dock matches with the desktop entry, whatever the executable is called.
    app->setApplicationName(QStringLiteral("Ereignissumme"));
    app->setDesktopFileName(QStringLiteral("de.eventsum.eventsum"));
    app->setWindowIcon(windowIcon());
    // The whole window is German, so Qt's own texts are too.
    loadToolkitTranslations(QStringLiteral("de"));
    app->setVersionRecord({1, 0, 0, 0, 0, {}});
    app->setMenuBar(&implicit::MainMenuBar());
    application = app.release();
}

void ApplicationAddMenuHandlers()
{
    // Every menu item works through Qt's own actions; none needs a handler here.
    enter(QStringLiteral("ApplicationAddMenuHandlers"));
}

void LateStartup()
{
    enter(QStringLiteral("LateStartup"));
    MakeDefaultView();
}

void MakeDefaultView()
{
    enter(QStringLiteral("MakeDefaultView"));
    defaultView = &implicit::main();
}

namespace {

void initialiseRuntime(char *programName)
{
    // The program reads no argument, so Qt gets only the program's name:
    // "-platform", "-stylesheet" and the like do nothing.
    static char fallbackName[] = "eventsum";
    qtArgv[0] = programName ? programName : fallbackName;

    // A normal run prints nothing, whatever a platform theme writes for
    // debugging.
    platform::quietenDebugOutput();

    // Without a session bus, the D-Bus library would launch one on first use
    // (Qt's accessibility bridge asks for it) that outlives the program and
    // leaves files in HOME. Without a bus, accessibility is simply off.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtimeDir.isEmpty() || !QFileInfo::exists(runtimeDir + QStringLiteral("/bus")))
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }

#ifdef __GLIBC__
    // The whole log is copied now and then for a moment: for a paste, for a
    // screen reader that reads it all. With glibc's default, freeing the first
    // such copy raises the size from which blocks are mapped on their own, so
    // every later copy lands in the heap and its memory stays with the process
    // after it is freed. A fixed threshold gives big blocks back at once.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void runStaticInitialisers()
{
    // C++ has run the program's static initialisers before main(); none of
    // them can fail, so this step only marks the place.
    enter(QStringLiteral("StaticInitialisers"));
}

void runFinalisers()
{
    // The exit status is settled by now, and the teardown must not keep the
    // process from ending with it. Qt 6.4's Wayland client can deadlock as it
    // closes the connection to the compositor: its display waits for an
    // event thread that waits for a read no thread will make. The window is
    // gone by then, and the user would be left with a process that never
    // ends. A normal teardown takes milliseconds, a starved one seconds.
    const platform::ExitDeadline deadline(exitStatus, 10);
    delete defaultView.data(); // a top-level window has no parent to do it
    delete std::exchange(application, nullptr);
}

QIcon windowIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) {
        // Named as PNG and not guessed: guessing asks every image plug-in
        // first, which loads them all, the SVG library among them, at start-up.
        QImageReader reader(QStringLiteral(":/icons/eventsum-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImageReader(&reader));
    }
    return icon;
}

void loadToolkitTranslations(const QString &language)
{
    // Without Qt's translation file its texts stay English; that is not an error.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_") + language,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

} // namespace eventsum::startup

#include "startup.h"

#include "app.h"
#include "menus/mainmenubar.h"
#include "platform/application.h"
#include "platform/lazyiconstyle.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <exception>

namespace eventsum::startup {

namespace {

StepObserver &stepObserver()
{
    static StepObserver observer;
    return observer;
}

void enter(const QString &step)
{
    if (stepObserver())
        stepObserver()(step);
}

void runStaticInitialisers()
{
    // C++ has run the program's static initialisers before main(); none of
    // them can fail, so this step only marks the place.
    enter(QStringLiteral("StaticInitialisers"));
}

void switchHighDpiSupportOn()
{
    // Qt 6 always scales; this keeps fractional factors instead of rounding,
    // so the fixed layout keeps its proportions on 125 % or 150 % screens.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void keepMenusInWindow()
{
    // The menus are hidden; only their shortcuts work, in the window. On a
    // desktop with a global menu bar they would be empty there as well, and
    // looking for one costs start-up a call to the session bus that a stalled
    // bus would hold up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
}

void switchDarkAppearanceSupportOn()
{
    // Qt takes the desktop's light or dark palette by itself; the window
    // fixes its own colours, so both appearances show the same picture.
    QGuiApplication::setDesktopSettingsAware(true);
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

} // namespace

void setStepObserver(StepObserver observer)
{
    stepObserver() = std::move(observer);
}

int run(int argc, char **argv)
{
    platform::initialiseRuntime(argc, argv);
    std::exception_ptr pending;
    try {
        runStaticInitialisers();
    } catch (...) {
        pending = std::current_exception();
    }
    if (pending) {
        platform::reportUnhandledException(pending);
        platform::setExitStatus(1);
    } else {
        Main();
    }
    platform::runFinalisers();
    return platform::exitStep();
}

void Main()
{
    try {
        enter(QStringLiteral("Main"));
        EarlyStartup();
        LateStartup();
        platform::runEventLoop();
    } catch (...) {
        platform::reportUnhandledException(std::current_exception());
        platform::setExitStatus(1);
    }
}

void EarlyStartup()
{
    enter(QStringLiteral("EarlyStartup"));
    switchHighDpiSupportOn();
    switchDarkAppearanceSupportOn();
    keepMenusInWindow();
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
    auto app = platform::createApplication<App>();
    // Before any widget exists: the menu bar asks the style for an icon as it is made.
    QApplication::setStyle(new platform::LazyIconStyle);
    // The window's class on X11 and its app id on Wayland: what a dock
    // matches with the desktop entry, whatever the executable is called.
    app->setApplicationName(QStringLiteral("eventsum"));
    app->setDesktopFileName(QStringLiteral("de.eventsum.eventsum"));
    app->setWindowIcon(windowIcon());
    // The whole window is German, so Qt's own texts are too.
    platform::loadToolkitTranslations(QStringLiteral("de"));
    app->setVersionRecord({1, 0, 0, 0, 0, {}});
    app->setMenuBar(&implicit::MainMenuBar());
    platform::registerApplication(std::move(app));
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
    platform::keepWindow(&implicit::main());
}

} // namespace eventsum::startup

// Runs the real start-up with a scenario chosen on the command line, and
// prints what a test cannot see from outside: the steps entered, and facts
// about the application once the window is open.
#include "app/app.h"
#include "app/startup.h"
#include "logview/logview.h"
#include "menus/mainmenubar.h"
#include "platform/application.h"
#include "sound/beep.h"
#include "window/mainwindow.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <stdexcept>

using namespace eventsum;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Opens the upper log's scroll-bar context menu as a right click would and
// prints its entries.
void reportScrollBarMenu()
{
    QScrollBar *bar = implicit::main().TA()->verticalScrollBar();
    QStringList entries;
    QTimer::singleShot(0, bar, [&entries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                entries << action->text();
        }
        menu->close();
    });
    const QPoint inside(bar->width() / 2, bar->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, bar->mapToGlobal(inside));
    QCoreApplication::sendEvent(bar, &click); // returns once the menu is closed
    say(QStringLiteral("scrollBarMenu=") + entries.join(u'|'));
}

// Whether an image plug-in was loaded by the start-up (nothing the window
// shows needs one), and whether the menu bar's overflow button still gets
// its icon when asked for it.
void reportImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    const bool loaded = maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
    say(QStringLiteral("imagePluginsLoaded=%1").arg(loaded));
    const auto *overflow = implicit::main().menuWidget()->findChild<QToolButton *>(
        QStringLiteral("qt_menubar_ext_button"));
    say(QStringLiteral("overflowIcon=%1").arg(overflow && !overflow->icon().pixmap(16).isNull()));
}

void reportOpenWindow()
{
    auto *app = qobject_cast<App *>(QCoreApplication::instance());
    int windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += qobject_cast<eventsum::main *>(widget) && widget->isVisible();
    say(QStringLiteral("windows=%1").arg(windows));
    say(QStringLiteral("sameMenuBar=%1").arg(app->menuBar() == implicit::main().menuWidget()));
    const VersionRecord &v = app->versionRecord();
    say(QStringLiteral("version=%1.%2.%3.%4.%5 texts=%6")
            .arg(v.MajorVersion)
            .arg(v.MinorVersion)
            .arg(v.BugVersion)
            .arg(v.NonReleaseVersion)
            .arg(v.StageCode)
            .arg(v.texts[0] + v.texts[1] + v.texts[2]));
    int handled = 0;
    for (const char *event :
         {"Activated", "AppearanceChanged", "AppleEventReceived", "CancelClosing", "Closing",
          "Deactivated", "DocumentCreated", "DocumentOpened", "MenuBarSelected", "Opening",
          "UnhandledException", "Anything"})
        handled += App::IsEventImplemented(QString::fromLatin1(event));
    say(QStringLiteral("appEventsHandled=%1").arg(handled));
    say(QStringLiteral("beepLoaded=%1").arg(sound::beepLoaded()));
    reportImagePlugins();
    reportScrollBarMenu();
    platform::quitApplication(0);
}

} // namespace

int main(int argc, char **argv)
{
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    startup::setStepObserver([scenario](const QString &step) {
        say(QStringLiteral("step=") + step);
        if (scenario == QStringLiteral("fail:") + step)
            throw std::runtime_error("injected failure in " + step.toStdString());
        if (scenario == u"report" && step == u"MakeDefaultView")
            QTimer::singleShot(0, &reportOpenWindow);
        if (scenario == u"run" && step == u"MakeDefaultView")
            QTimer::singleShot(0, [] { say(QStringLiteral("running")); });
    });
    return startup::run(argc, argv);
}

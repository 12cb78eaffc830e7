// Runs the real start-up with a scenario chosen on the command line, and
// prints what a test cannot see from outside: the steps entered, and facts
// about the application once the window is open.
#include "app/app.h"
#include "app/startup.h"
#include "logview/logview.h"
#include "menus/mainmenubar.h"
#include "menus/menus.h"
#include "platform/application.h"
#include "sound/beep.h"
#include "window/mainwindow.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

using namespace eventsum;

namespace {

// Never done with being deleted, as Qt's Wayland client can be with closing
// its connection.
class EndlessTeardown : public QObject
{
public:
    using QObject::QObject;
    ~EndlessTeardown() override
    {
        for (;;)
            pause();
    }
};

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

void reportOpenWindow()
{
    auto *app = qobject_cast<App *>(QCoreApplication::instance());
    int windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += qobject_cast<eventsum::main *>(widget) && widget->isVisible();
    say(QStringLiteral("windows=%1").arg(windows));
    say(QStringLiteral("sameMenuBar=%1").arg(app->menuBar() == implicit::main().menuWidget()));
    // The window's menu-item accessors reach the items of that bar.
    say(QStringLiteral("windowMenuItems=%1")
            .arg(implicit::main().FileQuit()->objectName() == u"FileQuit" &&
                 implicit::main().EditCopy()->parent() ==
                     implicit::main().EditMenu()->menu<QMenu *>()));
    // What a screen reader names the application.
    say(QStringLiteral("accessibleName=") +
        QAccessible::queryAccessibleInterface(app)->text(QAccessible::Name));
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
        // Debug output at start-up, as a platform theme writes it.
        if (scenario == u"debug" && step == u"MakeDefaultView")
            QTimer::singleShot(0, [] {
                qDebug("a debug line");
                platform::quitApplication(0);
            });
        if (scenario == u"endless-teardown" && step == u"MakeDefaultView")
            QTimer::singleShot(0, [] {
                new EndlessTeardown(QCoreApplication::instance());
                platform::quitApplication(0);
            });
        if (scenario == u"run" && step == u"MakeDefaultView")
            QTimer::singleShot(0, [] { say(QStringLiteral("running")); });
    });
    return startup::run(argc, argv);
}

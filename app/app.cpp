#include "app.h"

#include "menus/mainmenubar.h"

namespace eventsum {

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

App::~App()
{
    // A menu bar that no window adopted (start-up failed before the window
    // opened) has no owner but us.
    if (m_menuBar && !m_menuBar->parent())
        delete m_menuBar.data();
}

bool App::IsEventImplemented(const QString &eventName)
{
    Q_UNUSED(eventName);
    return false;
}

void App::setVersionRecord(const VersionRecord &record)
{
    m_version = record;
    setApplicationVersion(QStringLiteral("%1.%2.%3")
                              .arg(record.MajorVersion)
                              .arg(record.MinorVersion)
                              .arg(record.BugVersion));
}

MainMenuBar *App::menuBar() const
{
    return m_menuBar;
}

void App::setMenuBar(MainMenuBar *bar)
{
    m_menuBar = bar;
}

} // namespace eventsum

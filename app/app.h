#pragma once

#include <QApplication>
#include <QPointer>

#include <array>

namespace eventsum {

class MainMenuBar;

// The application's version, set once at start-up.
struct VersionRecord
{
    qint64 MajorVersion = 0;
    qint64 MinorVersion = 0;
    qint64 BugVersion = 0;
    qint64 NonReleaseVersion = 0;
    qint64 StageCode = 0;
    std::array<QString, 3> texts; // the three free texts of a version
};

// The application object. It handles no application event of its own: every
// one of them keeps Qt's default behaviour.
class App : public QApplication
{
    Q_OBJECT

public:
    App(int &argc, char **argv);
    ~App() override;

    // Whether App handles the application event of that name: it handles none.
    static bool IsEventImplemented(const QString &eventName);

    void setVersionRecord(const VersionRecord &record);
    const VersionRecord &versionRecord() const { return m_version; }

    // The window owns the menu bar widget; the application only refers to it.
    void setMenuBar(MainMenuBar *bar);
    MainMenuBar *menuBar() const;

private:
    VersionRecord m_version;
    QPointer<MainMenuBar> m_menuBar;
};

} // namespace eventsum

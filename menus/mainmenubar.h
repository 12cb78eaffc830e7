#pragma once

#include <QMenuBar>

namespace eventsum {

// The application's one menu bar: File (quit), Edit (the standard editing
// commands) and Help (empty). The three menus are built hidden; their items
// still answer to their shortcuts. No item has a handler of the program's
// own: quitting and editing are the platform's.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    explicit MainMenuBar(QWidget *parent = nullptr);

private:
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Help
};

namespace implicit {
// The single MainMenuBar, made and filled on first access. The window that
// adopts it owns the widget; until then it has no parent.
eventsum::MainMenuBar &MainMenuBar();
} // namespace implicit

} // namespace eventsum

#pragma once

#include "standardediting.h"

#include <QAction>

#include <optional>

class QMainWindow;
class QMenuBar;

namespace menus {

enum class MenuItemKind { Plain, Quit };

// The application's quit command: choosing it, or its shortcut, ends the
// event loop with exit code 0. No code of the program is involved.
class QuitMenuItem : public QAction
{
    Q_OBJECT

public:
    explicit QuitMenuItem(QObject *parent = nullptr);
};

// A new item with no parent yet; appending it gives it one.
QAction *createMenuItem(MenuItemKind kind);

void setItemName(QAction *item, const QString &name);
// An auto-enabled item is enabled and disabled by the platform itself.
void setItemAutoEnabled(QAction *item, bool autoEnabled);
bool isItemAutoEnabled(const QAction *item);
// The standard editing command the item performs, if any; the window that
// takes the menu bar gives it the platform's behaviour for that command.
void setItemEditCommand(QAction *item, EditCommand command);
std::optional<EditCommand> itemEditCommand(const QAction *item);
// "&" marks the access key; the text "-" makes the item a separator.
void setItemText(QAction *item, const QString &text);
void setItemVisible(QAction *item, bool visible);
// "Cmd+X" means the platform's command modifier with X (Ctrl outside macOS,
// where Qt already maps Ctrl to the command key). Empty clears the shortcut.
void setItemShortcut(QAction *item, const QString &shortcut);

// Appends a top-level menu to the bar.
void appendChild(QMenuBar *bar, QAction *menu);
// Appends an item to a menu.
void appendChild(QAction *menu, QAction *item);

// The bar's top-level menu of that name, or nullptr.
QAction *findChildItem(const QMenuBar *bar, const QString &name);
// The item of that name at any depth below the bar, or nullptr.
QAction *findItem(const QMenuBar *bar, const QString &name);

// Makes `bar` the window's menu bar. Every item below it also becomes an
// action of the window, so its shortcut works even while its menu is hidden,
// and the items given an edit command act on the window's focused control.
void setWindowMenuBar(QMainWindow *window, QMenuBar *bar);

} // namespace menus

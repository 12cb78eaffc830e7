/*
 * Wraps QAction and QMenu behind small helpers that the menu tables use to create, configure, nest
 * and find menu items, and wires a finished bar into a main window. Extra state lives on each
 * action as dynamic properties, the auto-enabled flag and the edit command, read back by the query
 * helpers. A submenu is made lazily the first time an item is used as a menu. setWindowMenuBar is
 * the last step: it hides the bar, registers items with the window and passes the edit commands on
 * to attachStandardEditing.
 */
#include "menus.h"

#include "platform/application.h"
#include "windowaccessible.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace menus {

namespace {

// Setting and reading must use the same name; a property never set reads as an invalid QVariant.
constexpr char autoEnabledProperty[] = "platformAutoEnabled";
constexpr char editCommandProperty[] = "platformEditCommand";

// The new QMenu is parented to the item's parent only if that parent is a widget, otherwise it has
// no parent.
QMenu *menuOf(QAction *item)
{
    if (QMenu *menu = item->menu<QMenu *>())
        return menu;
    auto *menu = new QMenu(item->text(), qobject_cast<QWidget *>(item->parent()));
    item->setMenu(menu);
    return menu;
}

// Depth-first, each parent before its children: for File then Edit the list runs FileMenu,
// FileQuit, EditMenu, EditUndo, EditSeparator1 and on, separators included.
void collectItems(const QList<QAction *> &items, QList<QAction *> &into)
{
    for (QAction *item : items) {
        into.append(item);
        if (const QMenu *menu = item->menu<QMenu *>())
            collectItems(menu->actions(), into);
    }
}

} // namespace

QuitMenuItem::QuitMenuItem(QObject *parent)
    : QAction(parent)
{
    setMenuRole(QAction::QuitRole);
    // Triggering quits with exit code 0 through the platform layer; QuitRole lets Qt place the
    // item in the macOS application menu.
    connect(this, &QAction::triggered, this, [] { platform::quitApplication(0); });
}

QAction *createMenuItem(MenuItemKind kind)
{
    switch (kind) {
    case MenuItemKind::Quit:
        return new QuitMenuItem;
    case MenuItemKind::Plain:
        break;
    }
    auto *item = new QAction;
    item->setMenuRole(QAction::NoRole); // never moved into a macOS application menu
    return item;
}

void setItemName(QAction *item, const QString &name)
{
    item->setObjectName(name);
}

void setItemAutoEnabled(QAction *item, bool autoEnabled)
{
    item->setProperty(autoEnabledProperty, autoEnabled);
}

bool isItemAutoEnabled(const QAction *item)
{
    return item->property(autoEnabledProperty).toBool();
}

void setItemEditCommand(QAction *item, EditCommand command)
{
    // Stored as an int; itemEditCommand casts it back.
    item->setProperty(editCommandProperty, QVariant::fromValue(static_cast<int>(command)));
}

std::optional<EditCommand> itemEditCommand(const QAction *item)
{
    const QVariant command = item->property(editCommandProperty);
    // An item that was never given a command yields no command here, while Undo stored as its int
    // value still reads as valid.
    if (!command.isValid())
        return std::nullopt;
    return static_cast<EditCommand>(command.toInt());
}

void setItemText(QAction *item, const QString &text)
{
    // Only exactly "-" makes a separator; any other text also clears an earlier separator flag.
    item->setSeparator(text == u"-");
    item->setText(text);
}

void setItemVisible(QAction *item, bool visible)
{
    item->setVisible(visible);
}

void setItemShortcut(QAction *item, const QString &shortcut)
{
    QString portable = shortcut;
    // "Cmd+Q" becomes "Ctrl+Q" in portable text, which Qt maps to the Command key on macOS and to
    // Control elsewhere; an empty string gives an empty key sequence.
    portable.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
    item->setShortcut(QKeySequence(portable, QKeySequence::PortableText));
}

void appendChild(QMenuBar *bar, QAction *menu)
{
    // The parent is set before menuOf so that the new submenu is parented to the bar.
    menu->setParent(bar);
    menuOf(menu);
    bar->addAction(menu);
}

void appendChild(QAction *menu, QAction *item)
{
    QMenu *parentMenu = menuOf(menu);
    // The submenu becomes the item's owner.
    item->setParent(parentMenu);
    parentMenu->addAction(item);
}

QAction *findChildItem(const QMenuBar *bar, const QString &name)
{
    // Only direct items of the bar are searched; findItem looks at every level.
    for (QAction *item : bar->actions()) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

QAction *findItem(const QMenuBar *bar, const QString &name)
{
    QList<QAction *> items;
    collectItems(bar->actions(), items);
    for (QAction *item : items) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

void setWindowMenuBar(QMainWindow *window, QMenuBar *bar)
{
    window->setMenuBar(bar);
    // With every menu hidden the bar shows nothing; shown, it would still
    // take the focus on a lone Alt press (the next Space went to it) and be
    // presented to screen readers. Hidden, its items keep their shortcuts
    // through the window.
    bar->hide();
    installWindowAccessible();
    QList<QAction *> items;
    collectItems(bar->actions(), items);
    // Edit commands are gathered from every level of the bar.
    EditCommandItems editing;
    for (QAction *item : std::as_const(items)) {
        // Qt 6.4 ignores the shortcuts of items whose menu is hidden unless
        // the window itself carries the action as well.
        if (!item->isSeparator() && !item->menu())
            window->addAction(item);
        if (const std::optional<EditCommand> command = itemEditCommand(item))
            editing.append({item, *command});
    }
    attachStandardEditing(window, editing);
}

} // namespace menus

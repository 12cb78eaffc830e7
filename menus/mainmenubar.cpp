/*
 * Builds the main menu bar from three constant tables of rows, one per menu, and hands out one
 * shared instance of it. The constructor runs the File, Edit and Help builders in that order. Each
 * builder feeds its table row by row to buildRow, which turns a row into a configured item through
 * the menus helpers. The item is then hung either on the bar or on a top-level menu already
 * attached to the bar. A row naming a parent that is not yet on the bar ends construction with an
 * exception.
 */
#include "mainmenubar.h"

#include "menus/menus.h"
#include "platform/exceptions.h"

#include <QPointer>

#include <optional>

namespace eventsum {

namespace {

// One item of a menu table; a null parent makes the row a top-level menu on the bar, and the text
// "-" makes it a separator.
struct MenuRow
{
    const char16_t *name;
    menus::MenuItemKind kind;
    const char16_t *parent; // nullptr: the bar itself
    const char16_t *text;
    std::optional<const char16_t *> shortcut; // separators get none at all
    bool autoEnabled;
    bool visible;
    std::optional<menus::EditCommand> editCommand = std::nullopt;
};

using menus::EditCommand;
using menus::MenuItemKind;

// Built in this order; each row is complete before the next is begun.
constexpr MenuRow fileRows[] = {
    {u"FileMenu", MenuItemKind::Plain, nullptr, u"&File", u"", true, false},
    {u"FileQuit", MenuItemKind::Quit, u"FileMenu", u"&Quit", u"Cmd+Q", true, true},
};
// Rows that carry an EditCommand are later found by setWindowMenuBar and handed to the standard
// editing support; EditClear has one but an empty shortcut.
constexpr MenuRow editRows[] = {
    {u"EditMenu", MenuItemKind::Plain, nullptr, u"&Edit", u"", true, false},
    {u"EditUndo", MenuItemKind::Plain, u"EditMenu", u"&Undo", u"Cmd+Z", true, true,
     EditCommand::Undo},
    {u"EditSeparator1", MenuItemKind::Plain, u"EditMenu", u"-", std::nullopt, true, true},
    {u"EditCut", MenuItemKind::Plain, u"EditMenu", u"Cu&t", u"Cmd+X", true, true, EditCommand::Cut},
    {u"EditCopy", MenuItemKind::Plain, u"EditMenu", u"&Copy", u"Cmd+C", true, true,
     EditCommand::Copy},
    {u"EditPaste", MenuItemKind::Plain, u"EditMenu", u"&Paste", u"Cmd+V", true, true,
     EditCommand::Paste},
    {u"EditClear", MenuItemKind::Plain, u"EditMenu", u"&Delete", u"", true, true,
     EditCommand::Clear},
    {u"EditSeparator2", MenuItemKind::Plain, u"EditMenu", u"-", std::nullopt, true, true},
    {u"EditSelectAll", MenuItemKind::Plain, u"EditMenu", u"Select &All", u"Cmd+A", true, true,
     EditCommand::SelectAll},
};
constexpr MenuRow helpRows[] = {
    {u"HelpMenu", MenuItemKind::Plain, nullptr, u"&Help", u"", true, false},
};

void buildRow(QMenuBar *bar, const MenuRow &row)
{
    // The item starts with no owner; its text is set before appendChild because the submenu made
    // for a top-level row takes its title from the item's text at that moment.
    QAction *item = menus::createMenuItem(row.kind);
    menus::setItemName(item, QString::fromUtf16(row.name));
    menus::setItemAutoEnabled(item, row.autoEnabled);
    menus::setItemText(item, QString::fromUtf16(row.text));
    menus::setItemVisible(item, row.visible);
    if (row.shortcut)
        menus::setItemShortcut(item, QString::fromUtf16(*row.shortcut));
    if (row.editCommand)
        menus::setItemEditCommand(item, *row.editCommand);
    if (!row.parent) {
        menus::appendChild(bar, item);
        return;
    }
    const QString parentName = QString::fromUtf16(row.parent);
    // Only the bar's direct items are searched, so a parent must be a top-level row built earlier;
    // each table opening with its own menu row satisfies this.
    QAction *parent = menus::findChildItem(bar, parentName);
    if (!parent) {
        delete item; // nothing owns it yet
        throw platform::NilObjectException(QStringLiteral("menu %1").arg(parentName));
    }
    menus::appendChild(parent, item);
}

// The array reference keeps N, so each table is walked in declaration order; if one row throws,
// the rows already built stay attached to the bar.
template <std::size_t N> void buildRows(QMenuBar *bar, const MenuRow (&rows)[N])
{
    for (const MenuRow &row : rows)
        buildRow(bar, row);
}

} // namespace

MainMenuBar::MainMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MainMenuBar"));
    // The menus are appended to the bar left to right in this sequence: File, Edit, Help.
    Untitled0();
    Untitled1();
    Untitled2();
}

void MainMenuBar::Untitled0()
{
    buildRows(this, fileRows);
}

void MainMenuBar::Untitled1()
{
    buildRows(this, editRows);
}

void MainMenuBar::Untitled2()
{
    buildRows(this, helpRows);
}

namespace implicit {

eventsum::MainMenuBar &MainMenuBar()
{
    // Once filled, the slot is never refilled: a second menu bar must not
    // appear even if the window that owned the first one has gone.
    static QPointer<eventsum::MainMenuBar> slot;
    // After the widget is deleted the QPointer reads null while made stays true, so later calls
    // reach the throw below instead of building a new bar.
    static bool made = false;
    if (!made) {
        slot = new eventsum::MainMenuBar;
        made = true;
    }
    if (!slot)
        throw platform::NilObjectException(QStringLiteral("the menu bar"));
    return *slot;
}

} // namespace implicit

} // namespace eventsum

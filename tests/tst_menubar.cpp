/*
 * Checks the menu bar that the program builds once and shares with its main window. It covers the
 * order and contents of the top-level menus, and each item's text, shortcut, visibility, separator
 * flag and edit command, checked row by row from a data table against the item found by its object
 * name. It also checks how standard editing enables and runs items against whichever text field
 * has the focus. Tests that show a window wait for it to become active within a long bound. The
 * last tests use the real event loop and clipboard.
 */
#include "logview/logview.h"
#include "menus/mainmenubar.h"
#include "menus/menus.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using eventsum::MainMenuBar;
using menus::EditCommand;
using namespace Qt::StringLiterals;

// Lets QTest data columns and QFETCH carry an optional edit command, where an empty value marks an
// item that has none.
Q_DECLARE_METATYPE(std::optional<menus::EditCommand>)

namespace {

// How long a check waits for something that must happen. A loaded machine
// may hold the process back for a long time; only a fault takes this long.
constexpr int patience = 120'000;

// Keeps the order of the actions, so a menu's layout compares as one list; no actions give an
// empty list.
QStringList namesOf(const QList<QAction *> &items)
{
    QStringList names;
    for (const QAction *item : items)
        names << item->objectName();
    return names;
}

} // namespace

// QTest runs each private slot as one test case, in declaration order; most of them share the
// single menu bar and window.
class TestMenuBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Exactly three top-level actions: File holds only Quit, Edit holds eight entries including
    // two separators, and Help holds nothing.
    void topLevelMenusInOrder()
    {
        const MainMenuBar &bar = eventsum::implicit::MainMenuBar();
        QCOMPARE(namesOf(bar.actions()),
                 (QStringList{u"FileMenu"_s, u"EditMenu"_s, u"HelpMenu"_s}));
        QCOMPARE(namesOf(bar.actions().at(0)->menu<QMenu *>()->actions()),
                 QStringList{u"FileQuit"_s});
        QCOMPARE(
            namesOf(bar.actions().at(1)->menu<QMenu *>()->actions()),
            (QStringList{u"EditUndo"_s, u"EditSeparator1"_s, u"EditCut"_s, u"EditCopy"_s,
                         u"EditPaste"_s, u"EditClear"_s, u"EditSeparator2"_s, u"EditSelectAll"_s}));
        QVERIFY(bar.actions().at(2)->menu<QMenu *>()->actions().isEmpty());
    }

    // The separator column is derived from the text, true only when it is "-", so just the two
    // EditSeparator rows expect a separator.
    void rows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("separator");
        QTest::addColumn<std::optional<EditCommand>>("editCommand");

        const auto row = [](const char *name, const char *text, QKeySequence shortcut, bool visible,
                            std::optional<EditCommand> editCommand = {}) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(text)
                                << shortcut << visible << (QByteArray(text) == "-") << editCommand;
        };
        // Menu titles expect a hidden action while every item below them is visible; a row given
        // no fifth argument expects no edit command.
        row("FileMenu", "&File", {}, false);
        row("FileQuit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), true);
        row("EditMenu", "&Edit", {}, false);
        row("EditUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), true, EditCommand::Undo);
        row("EditSeparator1", "-", {}, true);
        row("EditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), true, EditCommand::Cut);
        row("EditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), true, EditCommand::Copy);
        row("EditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), true, EditCommand::Paste);
        // Delete has no shortcut yet still carries the Clear command, so standard editing manages
        // it like the others.
        row("EditClear", "&Delete", {}, true, EditCommand::Clear);
        row("EditSeparator2", "-", {}, true);
        row("EditSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), true,
            EditCommand::SelectAll);
        row("HelpMenu", "&Help", {}, false);
    }

    void rows()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, visible);
        QFETCH(bool, separator);
        QFETCH(std::optional<EditCommand>, editCommand);

        // Looks the item up by name under the bar, so a missing item fails here rather than
        // crashing on a null pointer below.
        const QAction *item = menus::findItem(&eventsum::implicit::MainMenuBar(), name);
        QVERIFY(item);
        QCOMPARE(item->text(), text);
        QCOMPARE(item->shortcut(), shortcut);
        QCOMPARE(item->isVisible(), visible);
        QCOMPARE(item->isSeparator(), separator);
        // Every row, titles and separators included, must be marked auto-enabled.
        QVERIFY(menus::isItemAutoEnabled(item));
        // Only FileQuit may be of the quit item type.
        QCOMPARE(qobject_cast<const menus::QuitMenuItem *>(item) != nullptr, name == u"FileQuit");
        QCOMPARE(menus::itemEditCommand(item), editCommand);
    }

    // Standard editing goes by the commands it is handed, whatever the items
    // are called; an item it is not handed stays the caller's own.
    void editingFollowsTheGivenCommands()
    {
        // A plain widget rather than the program's window, so that only the two commands handed
        // below are attached.
        QWidget window;
        auto *field = new QLineEdit(u"some text"_s, &window);
        auto *selectEverything = new QAction(u"EditCopy"_s, &window);
        selectEverything->setObjectName(u"EditCopy"_s); // a name that must not matter
        auto *copy = new QAction(&window);
        auto *unhandled = new QAction(&window);
        // Named like a standard command and disabled at the start; since no command is handed for
        // it, editing must neither enable it nor act on it.
        unhandled->setObjectName(u"EditSelectAll"_s);
        unhandled->setEnabled(false);
        // All three are marked auto-enabled, so only the handed pairs decide which items are
        // managed.
        for (QAction *item : {selectEverything, copy, unhandled})
            menus::setItemAutoEnabled(item, true);
        menus::attachStandardEditing(
            &window, {{selectEverything, EditCommand::SelectAll}, {copy, EditCommand::Copy}});
        window.show();
        // Focus can only land on the field once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window, patience));
        field->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), patience);
        // The field then has text but no selection, so Select All is enabled and Copy is not.
        field->deselect();

        QVERIFY(selectEverything->isEnabled());
        QVERIFY(!copy->isEnabled());
        // Triggering the unmanaged item must leave the field unselected, showing it runs no
        // command.
        unhandled->trigger();
        QVERIFY(!field->hasSelectedText());
        QVERIFY(!unhandled->isEnabled());

        selectEverything->trigger();
        QCOMPARE(field->selectedText(), u"some text"_s);
        QVERIFY(copy->isEnabled());
        // Cleared first, so the comparison sees only what Copy put there.
        QGuiApplication::clipboard()->clear();
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"some text"_s);
    }

    void builtOnce()
    {
        MainMenuBar &first = eventsum::implicit::MainMenuBar();
        const int items = first.findChildren<QAction *>().size();
        // A second request returns the same object and adds no actions, so the bar is built on
        // first access only.
        QCOMPARE(&eventsum::implicit::MainMenuBar(), &first);
        QCOMPARE(first.findChildren<QAction *>().size(), items);
    }

    void windowUsesTheSameBar()
    {
        eventsum::main &window = eventsum::implicit::main();
        // The window shows the shared bar, and its accessors reach items inside the bar's own
        // menus.
        QCOMPARE(window.menuWidget(), &eventsum::implicit::MainMenuBar());
        QCOMPARE(window.FileQuit()->objectName(), u"FileQuit"_s);
        QCOMPARE(window.EditCopy()->parent(), window.EditMenu()->menu<QMenu *>());
    }

    // The menus are hidden, yet their shortcuts must still work.
    void quitShortcutFiresWhileMenusAreHidden()
    {
        eventsum::main &window = eventsum::implicit::main();
        QVERIFY(QTest::qWaitForWindowActive(&window, patience));
        // The spy counts triggers; the Ctrl+Q click sent to the window must trigger the quit item
        // exactly once.
        QSignalSpy quit(window.FileQuit(), &QAction::triggered);
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quit.count(), 1);
    }

    void quitItemEndsTheEventLoopWithZero()
    {
        eventsum::main &window = eventsum::implicit::main();
        QCoreApplication::exit(3); // leftovers of an earlier exit must not count
        // Queued so that it runs once the loop below has started; the value exec returns is then
        // the one the quit item sets.
        QTimer::singleShot(0, window.FileQuit(), &QAction::trigger);
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void editItemsFollowTheFocusedLog()
    {
        eventsum::main &window = eventsum::implicit::main();
        QVERIFY(QTest::qWaitForWindowActive(&window, patience));
        window.TA()->setText(u"1, 3, 4, "_s);
        // With a button focused there is no text field to act on, so Select All and Copy are both
        // disabled.
        window.Button2()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(window.Button2()->hasFocus(), patience);
        QVERIFY(!window.EditSelectAll()->isEnabled());
        QVERIFY(!window.EditCopy()->isEnabled());

        window.TA()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(window.TA()->hasFocus(), patience);
        QVERIFY(window.EditSelectAll()->isEnabled());
        // The log has focus but no selection yet, so only Select All is offered.
        QVERIFY(!window.EditCopy()->isEnabled()); // nothing selected yet

        window.EditSelectAll()->trigger();
        QVERIFY(window.EditCopy()->isEnabled());
        QGuiApplication::clipboard()->clear();
        window.EditCopy()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"1, 3, 4, "_s);

        // A read-only log offers nothing that would change it.
        QGuiApplication::clipboard()->setText(u"x"_s);
        // The clipboard holds "x", so a Paste that ran would show in the text; each item must be
        // disabled and, triggered anyway, leave the text unchanged.
        for (QAction *item :
             {window.EditUndo(), window.EditCut(), window.EditPaste(), window.EditClear()}) {
            // The item's name goes into the failure message.
            QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
            item->trigger();
        }
        QCOMPARE(window.TA()->text(), u"1, 3, 4, "_s);
    }
};

// QTEST_MAIN creates the QApplication that widgets and the clipboard need, then runs every private
// slot.
QTEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"

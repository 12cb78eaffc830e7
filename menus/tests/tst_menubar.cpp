#include "logview/logview.h"
#include "menus/mainmenubar.h"
#include "menus/menus.h"
#include "support/eventloop.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using eventsum::MainMenuBar;
using menus::EditCommand;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<menus::EditCommand>)

namespace {

// How long a check waits for something that must happen. A loaded machine
// may hold the process back for a long time; only a fault takes this long.
constexpr int patience = 120'000;

QStringList namesOf(const QList<QAction *> &items)
{
    QStringList names;
    for (const QAction *item : items)
        names << item->objectName();
    return names;
}

} // namespace

class TestMenuBar : public QObject
{
    Q_OBJECT

    // Each test function gets a window of its own with a new menu bar, a log
    // and a button, as the program's window has them.
    std::unique_ptr<QMainWindow> m_window;
    MainMenuBar *m_bar = nullptr;
    logview::LogView *m_log = nullptr;
    QPushButton *m_button = nullptr;

    QAction *item(const QString &name) const { return menus::findItem(m_bar, name); }

    void showWindow()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), patience));
    }

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QMainWindow>();
        m_bar = new MainMenuBar;
        menus::setWindowMenuBar(m_window.get(), m_bar);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        m_log = new logview::LogView;
        m_button = new QPushButton(u"Start"_s);
        layout->addWidget(m_log);
        layout->addWidget(m_button);
        m_window->setCentralWidget(content);
    }

    void cleanup()
    {
        m_window.reset();
    }

    void topLevelMenusInOrder()
    {
        const MainMenuBar &bar = *m_bar;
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
        row("FileMenu", "&File", {}, false);
        row("FileQuit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), true);
        row("EditMenu", "&Edit", {}, false);
        row("EditUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), true, EditCommand::Undo);
        row("EditSeparator1", "-", {}, true);
        row("EditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), true, EditCommand::Cut);
        row("EditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), true, EditCommand::Copy);
        row("EditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), true, EditCommand::Paste);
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

        const QAction *row = item(name);
        QVERIFY(row);
        QCOMPARE(row->text(), text);
        QCOMPARE(row->shortcut(), shortcut);
        QCOMPARE(row->isVisible(), visible);
        QCOMPARE(row->isSeparator(), separator);
        QVERIFY(menus::isItemAutoEnabled(row));
        QCOMPARE(qobject_cast<const menus::QuitMenuItem *>(row) != nullptr, name == u"FileQuit");
        QCOMPARE(menus::itemEditCommand(row), editCommand);
    }

    // Standard editing goes by the commands it is handed, whatever the items
    // are called; an item it is not handed stays the caller's own.
    void editingFollowsTheGivenCommands()
    {
        QWidget window;
        auto *field = new QLineEdit(u"some text"_s, &window);
        auto *selectEverything = new QAction(u"EditCopy"_s, &window);
        selectEverything->setObjectName(u"EditCopy"_s); // a name that must not matter
        auto *copy = new QAction(&window);
        auto *unhandled = new QAction(&window);
        unhandled->setObjectName(u"EditSelectAll"_s);
        unhandled->setEnabled(false);
        for (QAction *item : {selectEverything, copy, unhandled})
            menus::setItemAutoEnabled(item, true);
        menus::attachStandardEditing(
            &window, {{selectEverything, EditCommand::SelectAll}, {copy, EditCommand::Copy}});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, patience));
        field->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), patience);
        field->deselect();

        QVERIFY(selectEverything->isEnabled());
        QVERIFY(!copy->isEnabled());
        unhandled->trigger();
        QVERIFY(!field->hasSelectedText());
        QVERIFY(!unhandled->isEnabled());

        selectEverything->trigger();
        QCOMPARE(field->selectedText(), u"some text"_s);
        QVERIFY(copy->isEnabled());
        QGuiApplication::clipboard()->clear();
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"some text"_s);
    }

    void builtOnce()
    {
        MainMenuBar &first = eventsum::implicit::MainMenuBar();
        const int items = first.findChildren<QAction *>().size();
        QCOMPARE(&eventsum::implicit::MainMenuBar(), &first);
        QCOMPARE(first.findChildren<QAction *>().size(), items);
    }

    // The bar becomes the window's own, and the commands are found one level
    // below the top-level menus.
    void windowTakesTheBar()
    {
        QCOMPARE(m_window->menuWidget(), m_bar);
        QCOMPARE(item(u"EditCopy"_s)->parent(), item(u"EditMenu"_s)->menu<QMenu *>());
        QVERIFY(m_window->actions().contains(item(u"FileQuit"_s)));
    }

    // The bar shows nothing, so assistive technology is not told of it: the
    // window's accessible children are its content alone.
    void hiddenBarIsNotPresented()
    {
        showWindow();
        QVERIFY(!m_bar->isVisible());
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window.get());
        QCOMPARE(window->childCount(), 1);
        QCOMPARE(window->child(0)->object(), m_window->centralWidget());
        QCOMPARE(window->indexOfChild(window->child(0)), 0);
    }

    // The menus are hidden, yet their shortcuts must still work.
    void quitShortcutFiresWhileMenusAreHidden()
    {
        showWindow();
        QSignalSpy quit(item(u"FileQuit"_s), &QAction::triggered);
        QTest::keyClick(m_window.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quit.count(), 1);
    }

    void quitItemEndsTheEventLoopWithZero()
    {
        QCoreApplication::exit(3); // leftovers of an earlier exit must not count
        QTimer::singleShot(0, item(u"FileQuit"_s), &QAction::trigger);
        const std::optional<int> status = eventsum::execWithin(patience);
        QVERIFY2(status, qPrintable(u"the Quit item did not end the event loop within %1 s"_s.arg(
                             patience / 1000)));
        QCOMPARE(*status, 0);
    }

    // A lone Alt press and release, as a user makes it on the way to another
    // key, leaves the focus where it was: the next Space presses the button.
    void loneAltKeepsTheFocus()
    {
        showWindow();
        m_button->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(m_button->hasFocus(), patience);
        QSignalSpy clicked(m_button, &QPushButton::clicked);
        QWindow *window = m_window->windowHandle();
        QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(window, Qt::Key_Alt, Qt::AltModifier);
        QVERIFY2(m_button->hasFocus(), qPrintable(QApplication::focusWidget()->metaObject()->className()));
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
    }

    void editItemsFollowTheFocusedLog()
    {
        showWindow();
        m_log->setText(u"1, 3, 4, "_s);
        m_button->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(m_button->hasFocus(), patience);
        QVERIFY(!item(u"EditSelectAll"_s)->isEnabled());
        QVERIFY(!item(u"EditCopy"_s)->isEnabled());

        m_log->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(m_log->hasFocus(), patience);
        QVERIFY(item(u"EditSelectAll"_s)->isEnabled());
        QVERIFY(!item(u"EditCopy"_s)->isEnabled()); // nothing selected yet

        item(u"EditSelectAll"_s)->trigger();
        QVERIFY(item(u"EditCopy"_s)->isEnabled());
        QGuiApplication::clipboard()->clear();
        item(u"EditCopy"_s)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"1, 3, 4, "_s);

        // A selection made with the mouse is followed as well.
        m_log->setSelection(0, 0);
        QTest::mouseClick(m_log->viewport(), Qt::LeftButton);
        QVERIFY(!item(u"EditCopy"_s)->isEnabled());
        const QPoint word = m_log->characterRect(0).center();
        QTest::mouseDClick(m_log->viewport(), Qt::LeftButton, {}, word);
        QTest::mouseRelease(m_log->viewport(), Qt::LeftButton, {}, word); // as a real one ends
        QVERIFY(m_log->hasSelection());
        QVERIFY(item(u"EditCopy"_s)->isEnabled());

        // A read-only log offers nothing that would change it.
        QGuiApplication::clipboard()->setText(u"x"_s);
        for (const QString &name : {u"EditUndo"_s, u"EditCut"_s, u"EditPaste"_s, u"EditClear"_s}) {
            QVERIFY2(!item(name)->isEnabled(), qPrintable(name));
            item(name)->trigger();
        }
        QCOMPARE(m_log->text(), u"1, 3, 4, "_s);
    }
};

QTEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"

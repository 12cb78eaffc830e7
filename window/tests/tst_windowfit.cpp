#include "windowtest.h"

#include "logview/logview.h"
#include "window/mainwindow.h"
#include "window/screenfit.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

using windowtest::patience;

eventsum::main &window()
{
    return eventsum::implicit::main();
}

// Each object in the accessible tree below `node`, found from the window
// down; fails the test where a child does not name its parent as its own.
void collectAccessibleTree(QAccessibleInterface *node, QObjectList &objects)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        QVERIFY(child);
        QAccessibleInterface *parent = child->parent();
        QVERIFY2(parent && parent->object() == node->object(),
                 qPrintable(QStringLiteral("%1 names %2 as its parent, not %3")
                                .arg(child->object()->objectName(),
                                     parent ? parent->object()->objectName() : QString(),
                                     node->object()->objectName())));
        objects << child->object();
        collectAccessibleTree(child, objects);
    }
}

} // namespace

// The window keeps its size and place on any screen and in any state.
class TestWindowFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(QTest::qWaitForWindowExposed(&window(), patience)); }

    // The test platform puts a window in the state asked for at once, at the
    // size of the screen; the window asks to be normal again and gets its
    // own size and place back.
    void enlargedStatesReturnToNormal_data()
    {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("maximised") << Qt::WindowMaximized;
        QTest::newRow("full screen") << Qt::WindowFullScreen;
    }

    void enlargedStatesReturnToNormal()
    {
        QFETCH(Qt::WindowState, state);
        eventsum::main &w = window();
        const QRect before = w.geometry();
        QWindow *handle = w.windowHandle();
        QSignalSpy changes(handle, &QWindow::windowStateChanged);
        handle->setWindowStates(state);
        QTRY_COMPARE_WITH_TIMEOUT(handle->windowStates(), Qt::WindowNoState, patience);
        QCOMPARE(changes.first().first().value<Qt::WindowState>(), state);
        QTRY_COMPARE_WITH_TIMEOUT(w.geometry(), before, patience);
        QCOMPARE(w.centralWidget()->size(), windowtest::contentSize);
        QCOMPARE(w.minimumSize(), w.maximumSize());
    }

    // On a screen large enough the content is the window's own central
    // widget, at its size; on one too small it scrolls inside a window that
    // fits, with a scroll bar only on each side that does not fit.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<bool>("horizontalBar");
        QTest::addColumn<bool>("verticalBar");
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QTest::newRow("fits") << windowtest::contentSize << false << false;
        QTest::newRow("too high") << QSize(600, screen.height() + 100) << false << true;
        QTest::newRow("too wide") << QSize(screen.width() + 100, 400) << true << false;
        QTest::newRow("too wide and high") << screen + QSize(100, 100) << true << true;
        // Once one bar is there, the other side no longer fits either.
        QTest::newRow("just fits, but for a bar")
            << QSize(screen.width() - 4, screen.height() + 100) << true << true;
    }

    void fitsTheScreen()
    {
        QFETCH(QSize, content);
        QFETCH(bool, horizontalBar);
        QFETCH(bool, verticalBar);
        QMainWindow w;
        auto *panel = new QWidget;
        panel->setFixedSize(content);
        w.setCentralWidget(panel);
        w.layout()->setSizeConstraint(QLayout::SetFixedSize);
        eventsum::fitToScreen(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, patience));

        const QRect screen = w.screen()->availableGeometry();
        QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(w.frameGeometry()),
                                  qPrintable(QStringLiteral("%1x%2 frame on a %3x%4 screen")
                                                 .arg(w.frameGeometry().width())
                                                 .arg(w.frameGeometry().height())
                                                 .arg(screen.width())
                                                 .arg(screen.height())),
                                  patience);
        QCOMPARE(w.minimumSize(), w.maximumSize()); // still not resizable
        QCOMPARE(panel->size(), content);
        auto *area = qobject_cast<QScrollArea *>(w.centralWidget());
        if (!horizontalBar && !verticalBar) {
            QCOMPARE(w.centralWidget(), panel);
            return;
        }
        QVERIFY(area);
        QCOMPARE(area->widget(), panel);
        QTRY_COMPARE_WITH_TIMEOUT(area->horizontalScrollBar()->isVisible(), horizontalBar,
                                  patience);
        QCOMPARE(area->verticalScrollBar()->isVisible(), verticalBar);
        // Scrolled to the end, the content's far corner is in view.
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        const QPoint corner =
            panel->mapTo(area->viewport(), QPoint(content.width() - 1, content.height() - 1));
        QVERIFY(area->viewport()->rect().contains(corner));
    }

    // Where the content scrolls, the keyboard and assistive technology meet
    // the window as on a screen large enough: the scroll area is no stop of
    // its own, the focus starts in the upper log, Tab visits the logs and
    // the five buttons, each scrolled into view, and a screen reader finds
    // the controls in the content area, as everywhere.
    void keyboardAsOnALargeScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("large enough") << QSize(1920, 1080) << false;
        QTest::newRow("1366x768 at 125 %") << QSize(1093, 614) << true;
        QTest::newRow("1280x720 at 150 %") << QSize(853, 480) << true;
    }

    void keyboardAsOnALargeScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, scrolls);
        // A screen's size is set when the process starts.
        if (QGuiApplication::primaryScreen()->size() != screen) {
            QVERIFY2(!windowtest::inOwnProcess(), "the screen's size did not take effect");
            const QTemporaryDir folder;
            QVERIFY(folder.isValid());
            const QString failure =
                windowtest::runInOwnProcess({windowtest::offscreenScreen(folder, screen)});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            return;
        }
        eventsum::main &w = window();
        auto *area = qobject_cast<QScrollArea *>(w.centralWidget());
        QCOMPARE(area != nullptr, scrolls);
        QWidget *panel = scrolls ? area->widget() : w.centralWidget();

        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, patience));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), w.TA(), patience);
        const QWidgetList cycle{w.TA1(),     w.Button1(), w.Button2(), w.Button3(),
                                w.Button4(), w.Button5(), w.TA()};
        for (QWidget *expected : cycle) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
            if (scrolls) {
                const QRect shown(expected->mapTo(area->viewport(), QPoint()), expected->size());
                QVERIFY2(area->viewport()->rect().contains(shown),
                         qPrintable(expected->objectName() + QStringLiteral(" is out of view")));
            }
        }

        QObjectList tree;
        QAccessibleInterface *top = QAccessible::queryAccessibleInterface(&w);
        QVERIFY(top);
        collectAccessibleTree(top, tree);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(tree.contains(panel));
        QCOMPARE(QAccessible::queryAccessibleInterface(panel)->parent()->object(), &w);
        for (const QObject *object : std::as_const(tree)) {
            const auto *widget = qobject_cast<const QWidget *>(object);
            QVERIFY(widget);
            QVERIFY2(widget == panel || panel->isAncestorOf(widget),
                     qPrintable(QStringLiteral("%1 (%2) is in the accessible tree")
                                    .arg(widget->objectName(),
                                         QString::fromLatin1(widget->metaObject()->className()))));
        }
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"

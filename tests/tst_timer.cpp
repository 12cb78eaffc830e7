/*
 * Checks the platform timer over a real QTimer. It tests what each change between the off, single
 * and multiple modes does over a few periods, and that a single action comes one period later with
 * the mode already off inside its handler. It also tests that setting a mode again keeps the
 * running countdown, and that a disabled timer raises nothing until it is enabled again. The
 * bounds leave room for late events.
 */
#include "platform/timer.h"

#include <QSignalSpy>
#include <QTest>

using platform::Timer;
using platform::TimerMode;

// Lets TimerMode travel through QTest data columns.
Q_DECLARE_METATYPE(platform::TimerMode)

namespace {
// The modes test waits 3 × 150 + 75 = 525 ms, three and a half periods.
constexpr int period = 150;
}

class TestTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Mode changes from every mode, watched over a little more than three
    // periods with the real QTimer underneath.
    void modes_data()
    {
        QTest::addColumn<TimerMode>("before");
        QTest::addColumn<TimerMode>("after");
        QTest::addColumn<int>("minActions");
        QTest::addColumn<int>("maxActions");
        QTest::addColumn<TimerMode>("modeAtEnd");

        // Only the mode set last decides the outcome: Single fires once and then reads Off,
        // Multiple keeps firing, Off stays silent.
        QTest::newRow("Off stays silent")
            << TimerMode::Off << TimerMode::Off << 0 << 0 << TimerMode::Off;
        QTest::newRow("Off to Single")
            << TimerMode::Off << TimerMode::Single << 1 << 1 << TimerMode::Off;
        // Three periods fit in the wait; four is allowed for drift.
        QTest::newRow("Off to Multiple")
            << TimerMode::Off << TimerMode::Multiple << 3 << 4 << TimerMode::Multiple;
        QTest::newRow("Single to Off")
            << TimerMode::Single << TimerMode::Off << 0 << 0 << TimerMode::Off;
        QTest::newRow("Single to Single")
            << TimerMode::Single << TimerMode::Single << 1 << 1 << TimerMode::Off;
        QTest::newRow("Single to Multiple")
            << TimerMode::Single << TimerMode::Multiple << 3 << 4 << TimerMode::Multiple;
        QTest::newRow("Multiple to Off")
            << TimerMode::Multiple << TimerMode::Off << 0 << 0 << TimerMode::Off;
        QTest::newRow("Multiple to Single")
            << TimerMode::Multiple << TimerMode::Single << 1 << 1 << TimerMode::Off;
        QTest::newRow("Multiple to Multiple")
            << TimerMode::Multiple << TimerMode::Multiple << 3 << 4 << TimerMode::Multiple;
    }

    void modes()
    {
        QFETCH(TimerMode, before);
        QFETCH(TimerMode, after);
        QFETCH(int, minActions);
        QFETCH(int, maxActions);
        QFETCH(TimerMode, modeAtEnd);

        // A fresh timer for each row, so no countdown carries over from an earlier case.
        Timer timer;
        timer.setPeriod(period);
        timer.setMode(before);
        QCOMPARE(timer.mode(), before);
        timer.setMode(after);
        QCOMPARE(timer.mode(), after);

        QSignalSpy actions(&timer, &Timer::action);
        QTest::qWait(period * 3 + period / 2);
        QVERIFY2(actions.count() >= minActions && actions.count() <= maxActions,
                 qPrintable(QString::number(actions.count())));
        QCOMPARE(timer.mode(), modeAtEnd);
    }

    void singleFiresOnePeriodLater()
    {
        Timer timer;
        timer.setPeriod(period);
        // The spy is attached before the mode is set, so the action cannot be missed.
        QSignalSpy actions(&timer, &Timer::action);
        QElapsedTimer clock;
        clock.start();
        timer.setMode(TimerMode::Single);
        QVERIFY(actions.wait(period * 10));
        // Allows the action to arrive up to 5 ms early.
        QVERIFY2(clock.elapsed() >= period - 5, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(timer.mode(), TimerMode::Off);
    }

    // Pressing "Start" again while running must not push the next tick away.
    void settingTheSameModeKeepsTheCountdown()
    {
        Timer timer;
        timer.setPeriod(1000);
        timer.setMode(TimerMode::Multiple);
        QTest::qWait(300);
        timer.setMode(TimerMode::Multiple);
        // 300 ms into a 1000 ms period, at most 700 ms remain; 750 leaves 50 ms of slack, while a
        // restarted countdown would show about 1000.
        QVERIFY2(timer.remainingTime() <= 750, qPrintable(QString::number(timer.remainingTime())));
        // Changing from Multiple to Single keeps the countdown too.
        timer.setMode(TimerMode::Single);
        QVERIFY(timer.remainingTime() <= 750);
    }

    void modeIsOffInsideTheSingleAction()
    {
        Timer timer;
        timer.setPeriod(10);
        // Starts as Multiple, so the check passes only once the handler has recorded Off.
        TimerMode seen = TimerMode::Multiple;
        connect(&timer, &Timer::action, &timer, [&] { seen = timer.mode(); });
        timer.setMode(TimerMode::Single);
        QTRY_COMPARE(seen, TimerMode::Off);
    }

    void disabledTimerRaisesNothing()
    {
        Timer timer;
        timer.setPeriod(20);
        timer.setEnabled(false);
        QSignalSpy actions(&timer, &Timer::action);
        timer.setMode(TimerMode::Multiple);
        // 150 ms is seven and a half periods of 20 ms, and all of them must pass without an
        // action.
        QTest::qWait(150);
        QCOMPARE(actions.count(), 0);
        timer.setEnabled(true);
        // Enabling again lets the mode already set fire without being set a second time.
        QVERIFY(actions.wait(500));
    }
};

// A QCoreApplication is enough: the timer needs an event loop but no widgets.
QTEST_GUILESS_MAIN(TestTimer)
#include "tst_timer.moc"

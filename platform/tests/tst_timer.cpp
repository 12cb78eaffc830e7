#include "platform/timer.h"

#include <QSignalSpy>
#include <QTest>

using platform::Timer;
using platform::TimerMode;

Q_DECLARE_METATYPE(platform::TimerMode)

namespace {

constexpr int period = 150;
// How long a check waits for something that must happen. A loaded machine
// may hold the process back for a long time; only a broken timer takes this long.
constexpr int patience = 120'000;

// How many actions a mode raises: none, exactly one, or one every period.
enum class Actions { None, One, Repeating };

} // namespace

Q_DECLARE_METATYPE(Actions)

class TestTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Mode changes from every mode with the real QTimer underneath. A timer
    // may be late on a busy machine, never early, so the checks are the
    // number of actions, their order and the least time they can take.
    void modes_data()
    {
        QTest::addColumn<TimerMode>("before");
        QTest::addColumn<TimerMode>("after");
        QTest::addColumn<Actions>("actions");

        const TimerMode modes[] = {TimerMode::Off, TimerMode::Single, TimerMode::Multiple};
        const char *names[] = {"Off", "Single", "Multiple"};
        const Actions raised[] = {Actions::None, Actions::One, Actions::Repeating};
        for (int from = 0; from < 3; ++from) {
            for (int to = 0; to < 3; ++to) {
                QTest::addRow("%s to %s", names[from], names[to])
                    << modes[from] << modes[to] << raised[to];
            }
        }
    }

    void modes()
    {
        QFETCH(TimerMode, before);
        QFETCH(TimerMode, after);
        QFETCH(Actions, actions);

        Timer timer;
        timer.setPeriod(period);
        QElapsedTimer clock;
        clock.start();
        timer.setMode(before);
        QCOMPARE(timer.mode(), before);
        timer.setMode(after);
        QCOMPARE(timer.mode(), after);

        QList<qint64> times;
        connect(&timer, &Timer::action, this, [&times, &clock] { times.append(clock.elapsed()); });
        switch (actions) {
        case Actions::None:
            QTest::qWait(period * 3);
            QCOMPARE(times.size(), 0);
            QCOMPARE(timer.mode(), TimerMode::Off);
            break;
        case Actions::One:
            QTRY_COMPARE_WITH_TIMEOUT(times.size(), 1, patience);
            QCOMPARE(timer.mode(), TimerMode::Off);
            QTest::qWait(period * 3); // room for a second action that must not come
            QCOMPARE(times.size(), 1);
            QVERIFY2(times.at(0) >= period, qPrintable(QString::number(times.at(0))));
            break;
        case Actions::Repeating:
            QTRY_VERIFY_WITH_TIMEOUT(times.size() >= 3, patience);
            QCOMPARE(timer.mode(), TimerMode::Multiple);
            // The n-th action comes n periods after the start at the earliest.
            for (qsizetype n = 0; n < times.size(); ++n) {
                QVERIFY2(
                    times.at(n) >= (n + 1) * period,
                    qPrintable(QStringLiteral("action %1 at %2 ms").arg(n + 1).arg(times.at(n))));
            }
            break;
        }
    }

    void singleFiresOnePeriodLater()
    {
        Timer timer;
        timer.setPeriod(period);
        QSignalSpy actions(&timer, &Timer::action);
        QElapsedTimer clock;
        clock.start();
        timer.setMode(TimerMode::Single);
        QVERIFY(actions.wait(patience));
        QVERIFY2(clock.elapsed() >= period, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(timer.mode(), TimerMode::Off);
    }

    // Pressing "Start" again while running must not push the next tick away.
    void settingTheSameModeKeepsTheCountdown()
    {
        // A period far longer than any stall of a busy machine, so the
        // countdown is still the first one when it is read.
        constexpr int longPeriod = 60'000;
        Timer timer;
        timer.setPeriod(longPeriod);
        QElapsedTimer clock;
        clock.start();
        timer.setMode(TimerMode::Multiple);
        QTest::qWait(300);
        timer.setMode(TimerMode::Multiple);
        const qint64 left = longPeriod - clock.elapsed();
        QVERIFY2(timer.remainingTime() <= left, qPrintable(QString::number(timer.remainingTime())));
        timer.setMode(TimerMode::Single);
        QVERIFY(timer.remainingTime() <= left);
    }

    void modeIsOffInsideTheSingleAction()
    {
        Timer timer;
        timer.setPeriod(10);
        TimerMode seen = TimerMode::Multiple;
        connect(&timer, &Timer::action, &timer, [&] { seen = timer.mode(); });
        timer.setMode(TimerMode::Single);
        QTRY_COMPARE_WITH_TIMEOUT(seen, TimerMode::Off, patience);
    }

    void disabledTimerRaisesNothing()
    {
        Timer timer;
        timer.setPeriod(20);
        timer.setEnabled(false);
        QSignalSpy actions(&timer, &Timer::action);
        timer.setMode(TimerMode::Multiple);
        QTest::qWait(150);
        QCOMPARE(actions.count(), 0);
        timer.setEnabled(true);
        QVERIFY(actions.wait(patience));
    }
};

QTEST_GUILESS_MAIN(TestTimer)
#include "tst_timer.moc"

/*
 * Tests the window's simulation by reading back the six texts a tick keeps, mostly through direct
 * calls to Timer1_Action and otherwise through button clicks and the running timer. init opens a
 * fresh window for each test and cleanup drops it, so no counter or log carries over.
 * ScriptedDraws and the ScopedOverride objects replace the shared random draw and the beep's
 * playback for as long as they live, which makes the sequence of one-steps and two-steps exact.
 * Texts takes a snapshot of all six values, so one comparison can cover a whole tick.
 */
#include "windowtest.h"

#include "logview/logview.h"
#include "platform/labels.h"
#include "platform/random.h"
#include "platform/scopedoverride.h"
#include "sound/beep.h"
#include "sound/sound.h"
#include "support/eventloop.h"
#include "support/eventsums.h"
#include "window/mainwindow.h"
#include "window/timer1.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <deque>
#include <numeric>

using namespace Qt::StringLiterals;
using platform::TimerMode;

// Needed so that TimerMode can serve as a column type for QTest::addColumn and QFETCH in
// buttons_data and buttons.
Q_DECLARE_METATYPE(platform::TimerMode)

namespace {

using windowtest::patience;

// The six texts a tick reads and writes.
struct Texts
{
    // The order follows textsOf: Label1, TA, TA1, LabelSum, LabelSum1, LabelGesamt.
    QString counter, upper, lower, sum, missed, total;
};

Texts textsOf(eventsum::main &w)
{
    return {platform::labelText(w.Label1()),
            w.TA()->text(),
            w.TA1()->text(),
            platform::labelText(w.LabelSum()),
            platform::labelText(w.LabelSum1()),
            platform::labelText(w.LabelGesamt())};
}

// Scripts the draws of the shared generator; fails the test if a tick draws
// more often than scripted.
class ScriptedDraws
{
public:
    // The lambda captures this and reads m_draws, and m_draws is declared before m_override, so
    // the deque is built before the override can call the lambda. In Timer1_Action a draw of 0
    // gives a step of two, and any other draw gives a step of one.
    explicit ScriptedDraws(std::deque<qint64> draws)
        : m_draws(std::move(draws))
        , m_override(platform::drawOverride(), [this](qint64 low, qint64 high) {
            // Not Q_ASSERT: the checks must hold in a release build too.
            if (low != 0 || high != 3)
                qFatal("ScriptedDraws: unexpected draw from %lld to %lld", low, high);
            // qFatal ends the process, so a tick that draws more often than scripted cannot fall
            // back to a random value unnoticed.
            if (m_draws.empty())
                qFatal("ScriptedDraws: a tick drew more often than scripted");
            const qint64 d = m_draws.front();
            m_draws.pop_front();
            return d;
        })
    {
    }
    // Lets a test confirm that each scripted draw was used, no more and no fewer.
    bool exhausted() const { return m_draws.empty(); }

private:
    std::deque<qint64> m_draws;
    platform::ScopedOverride<platform::DrawFunction> m_override;
};

} // namespace

class TestSimulation : public QObject
{
    Q_OBJECT

private:
    eventsum::main &window() const { return *m_window; }
    windowtest::Window m_window;

private Q_SLOTS:
    void init() { m_window = windowtest::openWindow(); }
    void cleanup() { m_window.reset(); }

    // Nothing before the first step of two may open the sound file, which
    // stays loaded for the rest of the run once it is.
    void oneStepsAndButtonsNeverLoadTheBeep()
    {
        // If the test is not already running in a process of its own, it runs itself in one and
        // passes only when that run reports no failure text.
        if (!windowtest::inOwnProcess()) {
            const QString failure = windowtest::runInOwnProcess();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            return;
        }
        eventsum::main &w = window();
        // Fifty draws of 1 and no 0 give fifty one-steps, so the beep branch in Timer1_Action is
        // never reached.
        ScriptedDraws draws(std::deque<qint64>(50, 1));
        for (int i = 0; i < 50; ++i)
            w.Timer1_Action();
        for (QPushButton *button : {w.Button2(), w.Button3(), w.Button4(), w.Button5()})
            QTest::mouseClick(button, Qt::LeftButton);
        // Button2 and Button5 leave the timer in Multiple mode; this turns it off before the test
        // ends.
        w.Timer1()->setMode(TimerMode::Off);
        QVERIFY(!sound::beepLoaded());
    }

    void workedExample()
    {
        eventsum::main &w = window();
        // Traced: draw 2 steps 1 to 1; draw 0 steps 1 to 3 and logs 2 below; draw 3 gives 4; draw
        // 0 gives 6 and logs 5; draw 1 gives 7. The upper sum runs 1, 4, 8, 14, 21, the lower sum
        // runs 0, 2, 2, 7, 7, and the total equals their sum.
        ScriptedDraws draws({2, 0, 3, 0, 1});
        QList<const sound::Sound *> played;
        const platform::ScopedOverride listen(
            sound::playOverride(), [&played](const sound::Sound &sound) { played << &sound; });
        const QList<bool> beeps = {false, true, false, true, false};
        const QList<Texts> expected = {
            {u"1"_s, u"1, "_s, u""_s, u"1"_s, u"0"_s, u"1"_s},
            {u"3"_s, u"1, 3, "_s, u"2, "_s, u"4"_s, u"2"_s, u"6"_s},
            {u"4"_s, u"1, 3, 4, "_s, u"2, "_s, u"8"_s, u"2"_s, u"10"_s},
            {u"6"_s, u"1, 3, 4, 6, "_s, u"2, 5, "_s, u"14"_s, u"7"_s, u"21"_s},
            {u"7"_s, u"1, 3, 4, 6, 7, "_s, u"2, 5, "_s, u"21"_s, u"7"_s, u"28"_s},
        };
        for (int tick = 0; tick < expected.size(); ++tick) {
            w.Timer1_Action();
            const Texts got = textsOf(w);
            const Texts &want = expected.at(tick);
            const QByteArray where = "after tick " + QByteArray::number(tick + 1);
            QVERIFY2(got.counter == want.counter, where);
            QVERIFY2(got.upper == want.upper, where + ": " + got.upper.toUtf8());
            QVERIFY2(got.lower == want.lower, where + ": " + got.lower.toUtf8());
            QVERIFY2(got.sum == want.sum, where);
            QVERIFY2(got.missed == want.missed, where);
            QVERIFY2(got.total == want.total, where);
            // After each tick, the number of beeps played must equal the number of two-steps so
            // far.
            QVERIFY2(played.size() == beeps.mid(0, tick + 1).count(true), where);
        }
        QVERIFY(draws.exhausted());
        // Both beeps are the one sound loaded from the resource folder.
        QVERIFY(played.at(0));
        QCOMPARE(played.at(1), played.at(0));
        QCOMPARE(played.at(0), sound::beep02());
    }

    // Whatever the draws, the logs together hold 1..c once each, in order,
    // and the sums agree with them and with c(c+1)/2.
    void invariantHoldsOverManyTicks()
    {
        eventsum::main &w = window();
        const platform::ScopedOverride silent(sound::playOverride(), [](const sound::Sound &) {});
        // The fixed seed makes every run draw the same sequence. bounded treats its upper end as
        // exclusive, so high + 1 keeps the handler's range of 0 to 3 inclusive.
        QRandomGenerator seeded(20261213);
        const platform::ScopedOverride draws(
            platform::drawOverride(),
            [&](qint64 low, qint64 high) { return seeded.bounded(low, high + 1); });
        for (int i = 0; i < 10000; ++i)
            w.Timer1_Action();

        const Texts t = textsOf(w);
        const qint64 c = t.counter.toLongLong();
        // Each tick adds 1 or 2, so 10000 ticks leave the counter between 10000 and 20000.
        QVERIFY(c >= 10000 && c <= 20000);
        QVERIFY(t.upper.endsWith(u", ") && t.lower.endsWith(u", "));
        const auto valuesOf = [](const QString &log) {
            QList<qint64> values;
            for (const QString &entry : log.split(u", "_s, Qt::SkipEmptyParts))
                values << entry.toLongLong();
            return values;
        };
        const QList<qint64> upper = valuesOf(t.upper);
        const QList<qint64> lower = valuesOf(t.lower);
        // Each counter value goes to the upper log and each skipped value to the lower log, so the
        // two logs together hold exactly c entries.
        QCOMPARE(upper.size() + lower.size(), c);
        QVERIFY(std::is_sorted(upper.begin(), upper.end()));
        QVERIFY(std::is_sorted(lower.begin(), lower.end()));
        QList<qint64> all = upper + lower;
        std::sort(all.begin(), all.end());
        for (qint64 i = 0; i < c; ++i)
            QCOMPARE(all.at(i), i + 1);
        QCOMPARE(upper.last(), c);
        QCOMPARE(t.sum.toLongLong(), std::accumulate(upper.begin(), upper.end(), qint64(0)));
        QCOMPARE(t.missed.toLongLong(), std::accumulate(lower.begin(), lower.end(), qint64(0)));
        QCOMPARE(t.total.toLongLong(), c * (c + 1) / 2);
    }

    // The soak run and the fault tests trust this check, so it must see a lie.
    void consistencyCheckCatchesCorruption_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        // The three ticks below leave counter 4, sum 8, lower sum 2 and total 10, so each row's
        // text differs by a single change.
        QTest::newRow("grand total") << u"LabelGesamt"_s << u"11"_s;
        QTest::newRow("upper sum") << u"LabelSum"_s << u"9"_s;
        QTest::newRow("lower sum") << u"LabelSum1"_s << u"0"_s;
        QTest::newRow("counter") << u"Label1"_s << u"5"_s;
        QTest::newRow("value twice") << u"TA"_s << u"1, 3, 3, "_s;
        QTest::newRow("out of order") << u"TA"_s << u"3, 1, 4, "_s;
        QTest::newRow("no separator") << u"TA1"_s << u"2"_s;
    }

    void consistencyCheckCatchesCorruption()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        eventsum::main &w = window();
        ScriptedDraws draws({1, 0, 1}); // "1, 3, 4, " and "2, "
        for (int i = 0; i < 3; ++i)
            w.Timer1_Action();
        QVERIFY(eventsum::eventSumsAgree(w));
        // Controls are found by object name; a name that is not a label is taken to be a log.
        if (auto *label = w.findChild<QLabel *>(control))
            platform::setLabelText(label, text);
        else
            w.findChild<eventsum::TextArea *>(control)->setText(text);
        QString why;
        QVERIFY(!eventsum::eventSumsAgree(w, &why));
        QVERIFY(!why.isEmpty());
    }

    void summeCopiesTheCounterIntoTheSum()
    {
        eventsum::main &w = window();
        platform::setLabelText(w.Label1(), u"7"_s);
        platform::setLabelText(w.LabelSum(), u"123"_s);
        const Texts before = textsOf(w);
        w.summe();
        Texts after = textsOf(w);
        QCOMPARE(after.sum, u"7"_s);
        // Copying the old sum back lets one comparison show that the other five texts did not
        // change.
        after.sum = before.sum;
        QVERIFY(after.counter == before.counter && after.upper == before.upper &&
                after.lower == before.lower && after.missed == before.missed &&
                after.total == before.total);
    }

    // A press changes the timer mode only; no press runs a tick itself.
    void buttons_data()
    {
        QTest::addColumn<TimerMode>("before");
        QTest::addColumn<QString>("button");
        QTest::addColumn<TimerMode>("after");
        const std::pair<const char *, TimerMode> modes[] = {{"Off", TimerMode::Off},
                                                            {"Single", TimerMode::Single},
                                                            {"Multiple", TimerMode::Multiple}};
        // Each button's resulting mode does not depend on the mode before the press, so all 3 × 4
        // = 12 rows share one expectation per button.
        const std::pair<const char *, TimerMode> buttons[] = {{"Button2", TimerMode::Multiple},
                                                              {"Button3", TimerMode::Off},
                                                              {"Button4", TimerMode::Single},
                                                              {"Button5", TimerMode::Multiple}};
        for (const auto &[modeName, mode] : modes) {
            for (const auto &[buttonName, result] : buttons) {
                QTest::addRow("%s, %s", modeName, buttonName)
                    << mode << QString::fromLatin1(buttonName) << result;
            }
        }
    }

    void buttons()
    {
        QFETCH(TimerMode, before);
        QFETCH(QString, button);
        QFETCH(TimerMode, after);
        eventsum::main &w = window();
        // One tick first makes the counter non-zero, so Button5's reset to "0" can be told apart
        // from no change.
        w.Timer1_Action();
        w.Timer1()->setMode(before);
        const QString counter = platform::labelText(w.Label1());

        QTest::mouseClick(w.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(w.Timer1()->mode(), after);
        QCOMPARE(w.Timer1()->period(), windowtest::period);
        const bool restarted = button == u"Button5";
        QCOMPARE(platform::labelText(w.Label1()), restarted ? u"0"_s : counter);
    }

    void stepGivesExactlyOneTickOnePeriodLater()
    {
        eventsum::main &w = window();
        QSignalSpy ticks(w.Timer1(), &platform::Timer::action);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(w.Button4(), Qt::LeftButton);
        QVERIFY(ticks.wait(patience)); // late on a busy machine, never early
        // A tolerance of 10 ms is allowed for timer granularity. The tick may come late but must
        // not come before the period is nearly over.
        QVERIFY2(clock.elapsed() >= windowtest::period - 10,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(platform::labelText(w.Label1()) != u"0", true);
        QCOMPARE(w.Timer1()->mode(), TimerMode::Off);
        // In Single mode the timer must fire once, switch itself off and stay quiet during this
        // wait.
        QTest::qWait(300);
        QCOMPARE(ticks.count(), 1);
    }

    void stopThenStartContinuesWhereItStood()
    {
        eventsum::main &w = window();
        // A short period keeps the wait in this test brief.
        w.Timer1()->setPeriod(50);
        // Steps of one, two, then only ones: the lower log holds "3, " for
        // good. A busy machine may run a few more ticks than the checks see,
        // so there are draws to spare.
        std::deque<qint64> script(200, 1);
        // With the third draw a 0, the counter runs 1, 2, 4, so 3 is the only value in the lower
        // log.
        script[2] = 0;
        ScriptedDraws draws(std::move(script));
        QTest::mouseClick(w.Button2(), Qt::LeftButton);
        // Waiting until the counter reaches 4 ensures the two-step has already happened before the
        // pause.
        QTRY_VERIFY_WITH_TIMEOUT(platform::labelText(w.Label1()).toInt() >= 4, patience);
        QTest::mouseClick(w.Button3(), Qt::LeftButton);
        const Texts paused = textsOf(w);
        QTest::qWait(200);
        // Two hundred ms without any change to the upper log shows that Button3 stopped the ticks.
        QCOMPARE(textsOf(w).upper, paused.upper);
        QTest::mouseClick(w.Button2(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(platform::labelText(w.Label1()).toInt() > paused.counter.toInt(),
                                 patience);
        w.Timer1()->setMode(TimerMode::Off);
        QVERIFY(textsOf(w).upper.startsWith(paused.upper));
        QCOMPARE(textsOf(w).lower, u"3, "_s);
    }

    void restartResetsEverythingAndRuns()
    {
        eventsum::main &w = window();
        w.Timer1()->setPeriod(50);
        for (int i = 0; i < 20; ++i)
            w.Timer1_Action();
        QTest::mouseClick(w.Button5(), Qt::LeftButton);
        const Texts reset = textsOf(w);
        QCOMPARE(reset.counter, u"0"_s);
        QVERIFY(reset.upper.isEmpty() && reset.lower.isEmpty());
        QCOMPARE(reset.sum, u"0"_s);
        QCOMPARE(reset.missed, u"0"_s);
        QCOMPARE(reset.total, u"0"_s);
        QCOMPARE(w.Timer1()->mode(), TimerMode::Multiple);
        // All draws are 1 after the reset, so the first tick writes "1, ".
        ScriptedDraws draws(std::deque<qint64>(200, 1));
        QTRY_VERIFY_WITH_TIMEOUT(!textsOf(w).upper.isEmpty(), patience);
        w.Timer1()->setMode(TimerMode::Off);
        QVERIFY(textsOf(w).upper.startsWith(u"1, "));
    }

    void quitButtonEndsTheEventLoopWithZero()
    {
        eventsum::main &w = window();
        w.Timer1()->setMode(TimerMode::Multiple);
        // The click is queued so it runs inside the event loop that execWithin starts. An empty
        // result means the loop did not end within patience.
        QTimer::singleShot(0, w.Button1(),
                           [&w] { QTest::mouseClick(w.Button1(), Qt::LeftButton); });
        const std::optional<int> status = eventsum::execWithin(patience);
        QVERIFY2(status,
                 qPrintable(u"a click on \"Beenden\" did not end the event loop within %1 s"_s.arg(
                     patience / 1000)));
        QCOMPARE(*status, 0);
    }

    // An exception inside a handler is reported and the program goes on;
    // what the handler wrote before it stays.
    void exceptionInATickIsReportedNotThrownIntoQt()
    {
        eventsum::main &w = window();
        w.Timer1()->setPeriod(10);
        ScriptedDraws draws({1});
        // With LabelGesamt gone, looking it up at the last step of the tick throws
        // NilObjectException. The counter, the upper log and the upper sum are written before that
        // step, so they keep the tick's results.
        delete w.LabelGesamt();
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"unhandled exception: .*LabelGesamt"_s));
        // One tick in Single mode with a 10 ms period. The single draw of 1 makes it a one-step,
        // so the beep is not played.
        w.Timer1()->setMode(TimerMode::Single);
        QTRY_COMPARE_WITH_TIMEOUT(platform::labelText(w.Label1()), u"1"_s, patience);
        QCOMPARE(platform::labelText(w.LabelSum()), u"1"_s);
        QCOMPARE(w.TA()->text(), u"1, "_s);
    }
};

// Supplies the program's main, which runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(TestSimulation)
#include "tst_simulation.moc"

/*
 * Runs the start-up probe as a child process in several scenarios and checks what it prints and
 * how it ends. runProbe starts the probe with the scenario as its argument, an English locale and
 * only the logging rules a test asks for. It collects the output lines and stderr, and notes a
 * timeout. stepsOf picks the step names out of the output. The tests check the order of the steps,
 * facts about the open window, exit statuses, debug output, failures injected at chosen steps, and
 * the single line printed when no display can be reached or the X server goes away.
 */
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Generous: a loaded machine may starve a child process for minutes.
constexpr int patience = 300'000;

// The outcome of one probe run; exitCode is -1 when the probe did not exit normally, for example
// when it was killed or crashed.
struct Run
{
    bool finished; // within the patience, else killed
    int exitCode;
    QStringList lines;
    QString errors;
};

// Starts the probe and waits up to the patience. A run that does not finish is killed and waited
// for again, so both streams are read only after the process has ended.
Run runProbe(const QString &scenario, const QString &loggingRules = {})
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inherited logging rules are dropped so each run starts from Qt's defaults; only the rules
    // passed in apply, which the debug-output rows depend on.
    env.remove(u"QT_LOGGING_RULES"_s);
    if (!loggingRules.isEmpty())
        env.insert(u"QT_LOGGING_RULES"_s, loggingRules);
    // With the system set to English, any German text in the output can only come from the
    // translations the program loads itself.
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s); // an English system
    env.insert(u"LANGUAGE"_s, u"en"_s);
    probe.setProcessEnvironment(env);
    // STARTUP_PROBE names the probe executable; the scenario decides what the probe's step
    // observer does.
    probe.start(QStringLiteral(STARTUP_PROBE), {scenario});
    const bool finished = probe.waitForFinished(patience);
    if (!finished) {
        probe.kill();
        // This second wait collects the killed process, so what it wrote before the kill can still
        // be read.
        probe.waitForFinished(patience);
    }
    QString errors = QString::fromLocal8Bit(probe.readAllStandardError());
    // The timeout note goes before the child's stderr, so a failure message leads with the reason.
    if (!finished)
        errors.prepend(u"the start-up probe (%1) did not finish within %2 s, and was killed; "
                       u"its stderr: "_s.arg(scenario)
                           .arg(patience / 1000));
    // A crash or kill yields -1, which never equals 0 or 1. Empty parts are skipped, so the final
    // newline adds no line.
    return {finished, probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1,
            QString::fromLocal8Bit(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            errors};
}

// Keeps the names from lines of the form step=NAME in printed order: "step=Main" becomes "Main"
// (mid(5) drops the five characters of "step="), and every other report line is dropped.
QStringList stepsOf(const QStringList &lines)
{
    QStringList steps;
    for (const QString &line : lines) {
        if (line.startsWith(u"step="))
            steps << line.mid(5);
    }
    return steps;
}

} // namespace

// Each test starts a fresh probe process, so a start-up that fails, hangs or loses its display
// never takes the test runner down with it.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the report scenario the probe prints facts once the event loop runs after
    // MakeDefaultView, then quits with 0.
    void opensOneWindowAndQuitsWithZero()
    {
        const Run run = runProbe(u"report"_s);
        QVERIFY2(run.finished, qPrintable(run.errors));
        QCOMPARE(run.exitCode, 0);
        // StaticInitialisers comes before Main because run enters it first, outside Main.
        QCOMPARE(
            stepsOf(run.lines),
            (QStringList{u"StaticInitialisers"_s, u"Main"_s, u"EarlyStartup"_s, u"InitFileTypes"_s,
                         u"NewAppInstance"_s, u"ApplicationAddMenuHandlers"_s, u"LateStartup"_s,
                         u"MakeDefaultView"_s}));
        // windows counts visible main windows; sameMenuBar=1 means the application's menu bar is
        // the window's menu widget.
        QVERIFY(run.lines.contains(u"windows=1"_s));
        QVERIFY(run.lines.contains(u"sameMenuBar=1"_s));
        // The version prints major, minor, bug, non-release and stage, then the three texts
        // joined; empty texts leave nothing after "texts=".
        QVERIFY(run.lines.contains(u"version=1.0.0.0.0 texts="_s));
        // Twelve event names are asked, an unknown one among them; 0 means none is handled.
        QVERIFY(run.lines.contains(u"appEventsHandled=0"_s));
        QVERIFY(run.lines.contains(u"windowMenuItems=1"_s));
        QVERIFY(run.lines.contains(u"beepLoaded=0"_s)); // the sound waits for the first beep
        // The desktop entry's name, not the executable's.
        QVERIFY2(run.lines.contains(u"accessibleName=Ereignissumme"_s),
                 qPrintable(run.lines.join(u'\n')));
        // Qt's own texts are German like the rest of the window, whatever
        // the system's language.
        QVERIFY2(
            run.lines.contains(u"scrollBarMenu=Hierher scrollen|Anfang|Ende|Eine Seite nach oben|"
                               u"Eine Seite nach unten|Nach oben scrollen|Nach unten scrollen"_s),
            qPrintable(run.lines.join(u'\n')));
        // Reports of a caught exception contain "unhandled", so its absence shows that no step
        // threw.
        QVERIFY2(!run.errors.contains(u"unhandled"_s), qPrintable(run.errors));
    }

    // Once the event loop has ended, the exit status is settled: a teardown
    // that never ends (Qt's Wayland client can deadlock in its own) does not
    // keep the process from ending with it.
    void endlessTeardownStillEnds()
    {
        // The probe gives the application a child whose destructor pauses forever, then quits with
        // 0; the test expects the process to end anyway, with that status.
        const Run run = runProbe(u"endless-teardown"_s);
        QVERIFY2(run.finished, qPrintable(run.errors));
        QCOMPARE(run.exitCode, 0);
    }

    // Debug output stays off in a normal run (a platform theme writes some
    // on every start), unless the user asks for it.
    void debugOutputOnlyWhenAskedFor_data()
    {
        // Each row gives the child's QT_LOGGING_RULES and whether the probe's qDebug line should
        // reach stderr.
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("printed");
        QTest::newRow("normal run") << QString() << false;
        QTest::newRow("debug asked for") << u"default.debug=true"_s << true;
        QTest::newRow("all debug asked for") << u"*.debug=true"_s << true;
        // Rules that name only other categories must not switch debug output on.
        QTest::newRow("other rules") << u"qt.qpa.*.debug=false"_s << false;
    }

    void debugOutputOnlyWhenAskedFor()
    {
        QFETCH(QString, rules);
        QFETCH(bool, printed);
        const Run run = runProbe(u"debug"_s, rules);
        QVERIFY2(run.finished, qPrintable(run.errors));
        QCOMPARE(run.exitCode, 0);
        // The debug line is written to stderr, so its presence there is compared with the expected
        // flag.
        QVERIFY2(run.errors.contains(u"a debug line"_s) == printed, qPrintable(run.errors));
    }

    // A failing step ends start-up: later steps and the event loop never run,
    // the failure is reported, and the exit status says so.
    void failureEndsStartup_data()
    {
        // Each row names the step whose observer call throws, and the steps expected to have been
        // entered, the failing one included.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("stepsRun");
        // This throw happens in run before Main starts, so only one step is entered.
        QTest::newRow("static initialiser")
            << u"StaticInitialisers"_s << QStringList{u"StaticInitialisers"_s};
        QTest::newRow("application object")
            << u"NewAppInstance"_s
            << QStringList{u"StaticInitialisers"_s, u"Main"_s, u"EarlyStartup"_s,
                           u"InitFileTypes"_s, u"NewAppInstance"_s};
        QTest::newRow("window") << u"MakeDefaultView"_s
                                << QStringList{
                                       u"StaticInitialisers"_s, u"Main"_s,
                                       u"EarlyStartup"_s,       u"InitFileTypes"_s,
                                       u"NewAppInstance"_s,     u"ApplicationAddMenuHandlers"_s,
                                       u"LateStartup"_s,        u"MakeDefaultView"_s};
    }

    void failureEndsStartup()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, stepsRun);
        // The scenario "fail:NAME" makes the probe's observer throw as step NAME begins.
        const Run run = runProbe(u"fail:"_s + step);
        QVERIFY2(run.finished, qPrintable(run.errors));
        // Both catch handlers set the status to 1 after reporting.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(stepsOf(run.lines), stepsRun);
        QVERIFY2(run.errors.contains(u"unhandled exception: injected failure in "_s + step),
                 qPrintable(run.errors));
    }

    // No platform can start: one line says so and names what was tried.
    void noDisplayGivesOneClearLine_data()
    {
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("named");
        // On X11 only the X display is expected in the message; with a Wayland session and no
        // platform forced, both the socket and the X display are.
        QTest::newRow("X11") << u"x11"_s << u"xcb"_s << QStringList{u"X display :99999"_s};
        QTest::newRow("Wayland session")
            << u"wayland"_s << QString()
            << QStringList{u"Wayland socket no-such-socket"_s, u"X display :99999"_s};
    }

    void noDisplayGivesOneClearLine()
    {
        QFETCH(QString, sessionType);
        QFETCH(QString, platform);
        QFETCH(QStringList, named);
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An empty platform removes any forced choice, so the session type decides what is tried.
        if (platform.isEmpty())
            env.remove(u"QT_QPA_PLATFORM"_s);
        else
            env.insert(u"QT_QPA_PLATFORM"_s, platform);
        env.insert(u"XDG_SESSION_TYPE"_s, sessionType);
        // Display :99999 and a socket name that does not exist make sure neither connection can
        // succeed.
        env.insert(u"DISPLAY"_s, u":99999"_s);
        env.insert(u"WAYLAND_DISPLAY"_s, u"no-such-socket"_s);
        const QTemporaryDir runtimeDir; // a session has one
        QVERIFY(runtimeDir.isValid());
        // The fresh directory is empty, so it holds neither a bus socket nor a Wayland socket.
        env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir.path());
        probe.setProcessEnvironment(env);
        // The scenario "none" matches no condition in the probe's observer.
        probe.start(QStringLiteral(STARTUP_PROBE), {u"none"_s});
        QVERIFY2(probe.waitForFinished(patience),
                 qPrintable(u"the start-up probe did not give up on the missing display "
                            u"within %1 s"_s.arg(patience / 1000)));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit); // no abort
        QCOMPARE(probe.exitCode(), 1);
        const QStringList errors =
            QString::fromLocal8Bit(probe.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        // Exactly one line: nothing else may be printed besides the message.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(
            errors.first().startsWith(u"eventsum: cannot start: no display could be reached"_s),
            qPrintable(errors.first()));
        for (const QString &what : named)
            QVERIFY2(errors.first().contains(what), qPrintable(errors.first()));
    }

    // The X server goes away under the running program: Qt ends the process
    // from inside its plug-in. Status 1 and one line, no crash (so no core),
    // and in the sanitizer build no report either.
    void lostDisplayEndsWithOneLine()
    {
        // Starts its own X server; with "-displayfd 1", Xvfb writes the display number it chose to
        // its stdout.
        QProcess xvfb;
        xvfb.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"640x480x24"_s,
                               u"-nolisten"_s, u"tcp"_s});
        QVERIFY2(xvfb.waitForStarted(patience), "Xvfb is not installed (scripts/setup.sh --test)");
        // The guard stops Xvfb on every way out of the test, a failed check included.
        const auto stopXvfb = qScopeGuard([&xvfb] {
            xvfb.kill();
            xvfb.waitForFinished(patience);
        });
        QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), patience);
        // A number read as 5 becomes the display name ":5".
        const QString display = u":"_s + QString::fromLatin1(xvfb.readLine().trimmed());

        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"DISPLAY"_s, display);
        // Only the X server started here is offered to the probe.
        env.remove(u"WAYLAND_DISPLAY"_s);
        const QTemporaryDir runtimeDir; // a session has one
        QVERIFY(runtimeDir.isValid());
        env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir.path());
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(STARTUP_PROBE), {u"run"_s});
        // Output is gathered across reads, since "running" may arrive split. The probe prints it
        // on the event loop's first turn after the window is made.
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += probe.readAllStandardOutput()).contains("running"),
                                 patience);

        // Killing the X server under the running probe is the event under test.
        xvfb.kill();
        QVERIFY2(probe.waitForFinished(patience),
                 qPrintable(u"the program did not end within %1 s of losing its display"_s.arg(
                     patience / 1000)));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        // A normal exit with status 1, not a signal, so no crash and no core.
        QCOMPARE(probe.exitCode(), 1);
        const QStringList errors =
            QString::fromLocal8Bit(probe.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(errors.size() == 1, qPrintable(errors.join(u'\n')));
        QVERIFY2(errors.first().startsWith(u"eventsum: lost the display: "_s),
                 qPrintable(errors.first()));
    }
};

// The test runner needs no GUI of its own; only the probes it starts open windows.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"

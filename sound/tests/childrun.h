#pragma once

// Some rows need a process of their own, because what they test happens once
// per run (the beep is loaded once). Such a test runs each row in a child:
// itself, started with the row's name, so that the row's checks and its
// expected messages are QTest's as everywhere else.

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace childrun {

inline const char *const childVariable = "EVENTSUM_TEST_CHILD";

// Whether this process is the child that runs one row.
inline bool inChild()
{
    return qEnvironmentVariableIsSet(childVariable);
}

enum class User { Same, Unprivileged };

// Runs the current row in a child and fails the row when the child fails.
// An unprivileged child is for rows about permissions, which root ignores.
inline void runCurrentRowInChild(User user = User::Same)
{
    const QString row =
        QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                    QString::fromLatin1(QTest::currentDataTag()));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{row};
    QString program = QCoreApplication::applicationFilePath();
    if (user == User::Unprivileged && ::geteuid() == 0) {
        // Root stays root, without the two capabilities that let it pass
        // permission bits: another user, such as nobody, could not even reach
        // a build under /root or a home of mode 700.
        arguments = QStringList{QStringLiteral("--bounding-set=-dac_override,-dac_read_search"),
                                program} +
                    arguments;
        program = QStringLiteral("setpriv");
    }
    child.start(program, arguments);
    // Generous: a loaded machine may take its time; a hang still ends.
    constexpr int patience = 120'000;
    if (!child.waitForFinished(patience)) {
        child.kill();
        child.waitForFinished(patience);
        QFAIL(qPrintable(QStringLiteral("%1 in a child process did not finish within %2 s: %3")
                             .arg(row)
                             .arg(patience / 1000)
                             .arg(QString::fromLocal8Bit(child.readAll()))));
    }
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
}

} // namespace childrun

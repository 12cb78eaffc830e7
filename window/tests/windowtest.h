#pragma once

// What the tests of the window share: the values the window must show, how
// long a check waits, a window of its own for each test function, and a way
// to run a test where state of the whole process matters.

#include "window/mainwindow.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSize>
#include <QTest>

#include <memory>

namespace windowtest {

// As the window must show them, 0xRRGGBB.
inline constexpr QRgb windowColour = 0x6F9EC3;
inline constexpr QRgb logBackground = 0xAFB2B5;
inline constexpr QRgb black = 0x000000;
inline constexpr QRgb lowerLogText = 0xE80000;
// The timer's period, in milliseconds.
inline constexpr int period = 2000;
// The content area, in pixels: the whole window where there is room for it.
inline constexpr QSize contentSize(600, 624);
// How long a check waits for something that must happen, in milliseconds. A
// loaded machine may hold the process back for a long time; only a fault
// takes this long.
inline constexpr int patience = 120'000;
// The same for a test run in a process of its own, which on a loaded machine
// takes minutes.
inline constexpr int ownProcessPatience = 600'000;

// The window, made and shown as the program opens it. The application shares
// the one menu bar with the window; when the window goes, the menu bar stays
// for the next one.
struct WindowCloser
{
    void operator()(eventsum::main *window) const
    {
        if (QWidget *bar = window->menuWidget())
            bar->setParent(nullptr);
        delete window;
    }
};
using Window = std::unique_ptr<eventsum::main, WindowCloser>;

inline Window openWindow()
{
    Window window(new eventsum::main);
    window->show();
    return window;
}

// Whether this process runs a single test on behalf of runInOwnProcess.
inline bool inOwnProcess()
{
    return qEnvironmentVariableIsSet("EVENTSUM_TEST_OWN_PROCESS");
}

// Runs the current test function, with its current row, in a new process of
// this test program with the environment `variables` ("NAME=value") added.
// Returns what that process printed if it failed, else nothing. For what
// cannot be undone within a process: a font DPI, a sound loaded once per run.
inline QString runInOwnProcess(const QStringList &variables = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("EVENTSUM_TEST_OWN_PROCESS"), QStringLiteral("1"));
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        test += u':' + QString::fromUtf8(QTest::currentDataTag());

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {test});
    if (!child.waitForFinished(ownProcessPatience)) {
        child.kill();
        child.waitForFinished(ownProcessPatience);
        return QStringLiteral("%1 in its own process (%2) did not finish within %3 s: %4")
            .arg(test, variables.join(u' '))
            .arg(ownProcessPatience / 1000)
            .arg(QString::fromLocal8Bit(child.readAll()));
    }
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return {};
    return QStringLiteral("%1 in its own process (%2): %3")
        .arg(test, variables.join(u' '), QString::fromLocal8Bit(child.readAll()));
}

} // namespace windowtest

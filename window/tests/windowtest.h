#pragma once

// What the tests of the window share: the values the window must show, how
// long a check waits, a window of its own for each test function, and a way
// to run a test where state of the whole process matters.

#include "window/mainwindow.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace windowtest {

// As the window must show them, 0xRRGGBB.
inline constexpr QRgb windowColour = 0x6F9EC3;
inline constexpr QRgb logBackground = 0xAFB2B5;
inline constexpr QRgb black = 0x000000;
inline constexpr QRgb lowerLogText = 0xE80000;
// Where the keyboard focus is: the ring around a button, the frame of a log.
inline constexpr QRgb focusColour = 0x000000;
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

// WCAG 2.1: what shows a control's state needs this contrast ratio against
// the colours beside it (non-text contrast).
inline constexpr double nonTextContrast = 3.0;

// WCAG 2.1's relative luminance of an sRGB colour.
inline double relativeLuminance(QRgb rgb)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

inline double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark appearance, as a desktop's dark theme gives the application.
inline QPalette darkPalette()
{
    QPalette dark;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        dark.setColor(role, QColor(0x35, 0x35, 0x35));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::BrightText})
        dark.setColor(role, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    return dark;
}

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

// The platform setting for one screen of `size` whose fonts are drawn at
// `dpi` while nothing else is scaled, as where a desktop forces its font DPI
// (Xft.dpi) and Qt's own scaling is off. The offscreen platform reads it from
// a file, written into `folder`; pass it to runInOwnProcess.
inline QString offscreenScreen(const QTemporaryDir &folder, QSize size, int dpi = 96)
{
    const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("Screen")},
                             {QStringLiteral("x"), 0},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), size.width()},
                             {QStringLiteral("height"), size.height()},
                             {QStringLiteral("dpr"), 1},
                             {QStringLiteral("logicalDpi"), dpi},
                             {QStringLiteral("logicalBaseDpi"), dpi}};
    QFile file(folder.filePath(QStringLiteral("screens.json")));
    const QJsonObject screens{{QStringLiteral("screens"), QJsonArray{screen}}};
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(screens).toJson()) < 0)
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + file.fileName();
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

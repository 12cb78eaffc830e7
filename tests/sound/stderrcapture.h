#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

// Sends everything written to stderr into a file while it lives, so a test
// can check what the code under test printed.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Ends the capture and returns the lines printed meanwhile.
    QStringList finish();

private:
    QTemporaryFile m_file;
    int m_savedStderr = -1;
};

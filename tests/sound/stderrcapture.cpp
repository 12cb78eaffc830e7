/*
 * Points descriptor 2 at a temporary file from construction until finish(). finish() restores the
 * saved descriptor, echoes the capture to the real stderr and returns it as non-empty lines.
 */
#include "stderrcapture.h"

#include <cstdio>
#include <unistd.h>

StderrCapture::StderrCapture()
{
    if (!m_file.open())
        qFatal("cannot make a file to capture stderr");
    std::fflush(stderr);
    m_savedStderr = ::dup(STDERR_FILENO);
    ::dup2(m_file.handle(), STDERR_FILENO);
}

StderrCapture::~StderrCapture()
{
    finish();
}

QStringList StderrCapture::finish()
{
    // A value of -1 marks a finished capture, so the destructor's later call returns nothing.
    if (m_savedStderr < 0)
        return {};
    std::fflush(stderr);
    ::dup2(m_savedStderr, STDERR_FILENO);
    ::close(m_savedStderr);
    m_savedStderr = -1;
    m_file.seek(0);
    const QByteArray captured = m_file.readAll();
    // Passed on, so the test log still shows it.
    std::fwrite(captured.constData(), 1, size_t(captured.size()), stderr);
    return QString::fromLocal8Bit(captured).split(u'\n', Qt::SkipEmptyParts);
}

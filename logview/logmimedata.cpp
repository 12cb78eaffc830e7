/*
 * Serves a stretch of a log's Latin-1 bytes as text/plain, converting it to a QString on each
 * retrieval, until keepOwnCopy() converts it once and drops the pointer to the log.
 */
#include "logmimedata.h"

namespace logview {

namespace {

QString plainText()
{
    return QStringLiteral("text/plain");
}

} // namespace

LogMimeData::LogMimeData(const QByteArray &source, qsizetype start, qsizetype end)
    : m_source(&source)
    , m_start(start)
    , m_end(end)
{
}

void LogMimeData::keepOwnCopy()
{
    // A second call finds no source and keeps the copy it already has.
    if (!m_source)
        return;
    // stretch() reads the source, so the copy is taken before the pointer is cleared.
    m_copy = stretch();
    m_source = nullptr;
}

QStringList LogMimeData::formats() const
{
    return {plainText()};
}

bool LogMimeData::hasFormat(const QString &mimeType) const
{
    return mimeType == plainText();
}

QVariant LogMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    Q_UNUSED(type); // QMimeData converts the text to what was asked for
    if (mimeType != plainText())
        return QVariant();
    return stretch();
}

QString LogMimeData::stretch() const
{
    return m_source ? QString::fromLatin1(m_source->constData() + m_start, m_end - m_start)
                    : m_copy;
}

} // namespace logview

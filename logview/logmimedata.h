#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>

namespace logview {

// What a log view puts on the clipboard: a stretch of its log, turned into
// text only when someone pastes it. A copied log of a million entries is then
// not held a second time for as long as the clipboard keeps it.
//
// The log only grows at its end, so the stretch stays what was copied. Before
// the log is replaced or goes away, its view calls keepOwnCopy().
class LogMimeData : public QMimeData
{
    Q_OBJECT

public:
    // `source`: a log's Latin-1 text.
    LogMimeData(const QByteArray &source, qsizetype start, qsizetype end);

    void keepOwnCopy();

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QString stretch() const;

    const QByteArray *m_source;
    qsizetype m_start;
    qsizetype m_end;
    QString m_copy;
};

} // namespace logview

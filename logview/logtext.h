#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace logview {

// The characters of a log. A log is nearly always digits, commas and spaces,
// so while every character fits in Latin-1 it is kept one byte each, half of
// what UTF-16 takes; the first character beyond that turns the whole log into
// UTF-16 for good. Either way the text reads back exactly as it was given.
//
// Pieces come out as QString, converted on demand; nothing keeps those copies.
class LogText
{
public:
    qsizetype size() const { return m_wide ? m_utf16.size() : m_latin1.size(); }
    bool isEmpty() const { return size() == 0; }
    // Whether the text is held one byte per character.
    bool isCompact() const { return !m_wide; }

    char16_t at(qsizetype position) const
    {
        return m_wide ? m_utf16.constData()[position].unicode()
                      : char16_t(uchar(m_latin1.constData()[position]));
    }

    QString mid(qsizetype position, qsizetype length) const;
    QString toString() const { return mid(0, size()); }

    void assign(QStringView text);
    void append(QStringView text);
    void clear();

    // Where the next or previous `c` (a Latin-1 character) is at or from
    // `from`, or -1.
    qsizetype indexOf(char16_t c, qsizetype from) const;
    qsizetype lastIndexOf(char16_t c, qsizetype from) const;

private:
    void widen();

    QByteArray m_latin1;
    QString m_utf16;
    bool m_wide = false;
};

} // namespace logview

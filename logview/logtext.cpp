/*
 * Holds text one byte per character while every character fits Latin-1, and moves it to UTF-16 the
 * first time one does not; it stays wide until clear(). Each query reads whichever of the two
 * stores is in use.
 */
#include "logtext.h"

#include <algorithm>

namespace logview {

namespace {

bool fitsLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

QString LogText::mid(qsizetype position, qsizetype length) const
{
    position = std::clamp<qsizetype>(position, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - position);
    if (m_wide)
        return QString(m_utf16.constData() + position, length);
    return QString::fromLatin1(m_latin1.constData() + position, length);
}

void LogText::assign(QStringView text)
{
    clear();
    append(text);
}

void LogText::append(QStringView text)
{
    // Widening before the append moves the whole text in one conversion, then appends the new text
    // as it is.
    if (!m_wide && !fitsLatin1(text))
        widen();
    if (m_wide) {
        m_utf16.append(text);
        return;
    }
    const qsizetype at = m_latin1.size();
    m_latin1.resize(at + text.size());
    // Each character is below 0x100 here, so its low byte is the whole of it.
    char *bytes = m_latin1.data() + at;
    for (const QChar c : text)
        *bytes++ = char(c.unicode());
}

void LogText::clear()
{
    m_latin1 = QByteArray();
    m_utf16 = QString();
    m_wide = false;
}

qsizetype LogText::indexOf(char16_t c, qsizetype from) const
{
    if (m_wide)
        return m_utf16.indexOf(QChar(c), from);
    return m_latin1.indexOf(char(c), from);
}

qsizetype LogText::lastIndexOf(char16_t c, qsizetype from) const
{
    // Qt's lastIndexOf reads a negative `from` as counting from the end, so a search before the
    // start answers -1 here.
    if (from < 0)
        return -1;
    if (m_wide)
        return m_utf16.lastIndexOf(QChar(c), from);
    return m_latin1.lastIndexOf(char(c), from);
}

void LogText::widen()
{
    m_utf16 = QString::fromLatin1(m_latin1);
    m_latin1 = QByteArray();
    m_wide = true;
}

} // namespace logview

#include "conversions.h"

#include <stdexcept>

namespace platform {

QString integerToText(qint64 value)
{
    return QString::number(value);
}

QString integerToText(qint64 value, const QString &format)
{
    if (format.isEmpty())
        return integerToText(value);
    for (const QChar c : format) {
        if (c != u'0')
            throw std::invalid_argument("integerToText: unsupported format " +
                                        format.toStdString());
    }
    QString digits = QString::number(value);
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);
    if (digits.size() < format.size())
        digits.prepend(QString(format.size() - digits.size(), u'0'));
    return negative ? u'-' + digits : digits;
}

qint64 textToInteger(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QString joinTexts(const QString &first, const QString &second)
{
    return first + second;
}

} // namespace platform

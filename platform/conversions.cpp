/*
 * Converts between qint64 and plain decimal text, and joins texts by concatenation.
 */
#include "conversions.h"

#include <stdexcept>

namespace platform {

QString integerToText(qint64 value)
{
    return QString::number(value);
}

QString integerToText(qint64 value, const QString &format)
{
    if (!format.isEmpty())
        throw std::invalid_argument("integerToText: unsupported format " + format.toStdString());
    return integerToText(value);
}

qint64 textToInteger(const QString &text)
{
    bool ok = false;
    // Base 10 is fixed; text that fails to parse, such as empty or out of range, gives 0, as "0"
    // does.
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QString joinTexts(const QString &first, const QString &second)
{
    return first + second;
}

} // namespace platform

#pragma once

#include <QString>

namespace platform {

// Plain decimal: a minus sign for negatives, then the digits; no grouping,
// no leading zeros, no plus sign, independent of the user's locale.
QString integerToText(qint64 value);

// The same, with a format: only the empty one, which gives the plain form;
// any other is refused with std::invalid_argument.
QString integerToText(qint64 value, const QString &format);

// A plain decimal text yields its value; any other text yields 0.
qint64 textToInteger(const QString &text);

QString joinTexts(const QString &first, const QString &second);

} // namespace platform

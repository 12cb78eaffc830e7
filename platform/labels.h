#pragma once

#include <QString>

class QLabel;

namespace platform {

// A label's text as the program set it. Line breaks may be single carriage
// returns, which QLabel would not break at; the label shows them as breaks
// while this keeps returning the text exactly as it was set.
void setLabelText(QLabel *label, const QString &text);
QString labelText(const QLabel *label);

} // namespace platform

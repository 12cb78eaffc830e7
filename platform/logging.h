#pragma once

#include <QLoggingCategory>

namespace platform {

// The program's own messages. Each is one line on stderr that starts with
// "eventsum: "; tests expect them with QTest::ignoreMessage.
Q_DECLARE_LOGGING_CATEGORY(lcEventsum)

// Keeps debug output off, whoever writes it: a platform theme (qt6ct on
// Debian 13) writes debug lines through Qt's default category on every start.
// The user's own rules (QT_LOGGING_RULES, QT_LOGGING_CONF) outrank this.
void quietenDebugOutput();

} // namespace platform

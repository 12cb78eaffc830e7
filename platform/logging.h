#pragma once

#include <QLoggingCategory>

namespace platform {

// The program's own messages. Each is one line on stderr that starts with
// "eventsum: "; tests expect them with QTest::ignoreMessage.
Q_DECLARE_LOGGING_CATEGORY(lcEventsum)

} // namespace platform

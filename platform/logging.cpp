/*
 * Defines the program's logging category and turns off every debug category.
 */
#include "logging.h"

namespace platform {

Q_LOGGING_CATEGORY(lcEventsum, "eventsum", QtInfoMsg)

void quietenDebugOutput()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

} // namespace platform

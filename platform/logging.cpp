#include "logging.h"

namespace platform {

Q_LOGGING_CATEGORY(lcEventsum, "eventsum", QtInfoMsg)

} // namespace platform

#pragma once

#include <QString>

namespace eventsum {

// The paragraph at the top of the window: four blocks separated by single
// carriage returns, an empty line after the first two blocks.
QString explanationText();

} // namespace eventsum

#pragma once

#include <QString>

namespace eventsum {

class main;

// Whether the window's logs and sums tell one consistent story: every value
// from 1 to the counter stands exactly once in the two logs together, each
// log in increasing order, each sum is its log's total and the grand total is
// counter * (counter + 1) / 2. On failure, `why` says what is wrong.
bool eventSumsAgree(main &window, QString *why = nullptr);

} // namespace eventsum

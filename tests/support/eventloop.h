#pragma once

#include <optional>

namespace eventsum {

// Runs the application's event loop, as the program's main() does, until the
// code under test leaves it, and returns the code it left with. Returns
// nothing when the loop was still running after `limitMs`: a quit path that
// hangs then fails the test that waited, with a message of its own, instead
// of holding the suite up until ctest's limit.
std::optional<int> execWithin(int limitMs);

} // namespace eventsum

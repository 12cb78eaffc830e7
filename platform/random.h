#pragma once

#include <QtGlobal>

#include <functional>

namespace platform {

// A uniform draw from low to high, both included, on the one generator the
// whole program shares. It is made on first use and seeded by the system.
qint64 drawRandomInteger(qint64 low, qint64 high);

using DrawFunction = std::function<qint64(qint64 low, qint64 high)>;

// While this holds a function, every draw comes from it instead of the
// shared generator. Tests script the draws with a ScopedOverride on it.
DrawFunction &drawOverride();

} // namespace platform

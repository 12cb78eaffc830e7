#pragma once

#include <QtGlobal>

#include <functional>

namespace platform {

// A uniform draw from low to high, both included, on the one generator the
// whole program shares. It is made on first use and seeded by the system.
qint64 drawRandomInteger(qint64 low, qint64 high);

using DrawFunction = std::function<qint64(qint64 low, qint64 high)>;

// While one of these lives, every draw comes from `draw` instead of the
// shared generator. Tests use it to script the draws; nesting is allowed.
class ScopedDrawOverride
{
public:
    explicit ScopedDrawOverride(DrawFunction draw);
    ~ScopedDrawOverride();
    ScopedDrawOverride(const ScopedDrawOverride &) = delete;
    ScopedDrawOverride &operator=(const ScopedDrawOverride &) = delete;

private:
    DrawFunction m_previous;
};

} // namespace platform

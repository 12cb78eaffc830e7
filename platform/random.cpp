/*
 * Draws uniform integers from one securely seeded shared generator, or from a test's override when
 * one is set.
 */
#include "random.h"

#include <QRandomGenerator>

#include <limits>
#include <utility>

namespace platform {

namespace {

QRandomGenerator &sharedGenerator()
{
    static QRandomGenerator generator = QRandomGenerator::securelySeeded();
    return generator;
}

} // namespace

qint64 drawRandomInteger(qint64 low, qint64 high)
{
    Q_ASSERT(low <= high);
    if (const auto &draw = drawOverride())
        return draw(low, high);
    if (high == std::numeric_limits<qint64>::max()) {
        // bounded() excludes its upper end, which cannot be stepped past here.
        if (low == std::numeric_limits<qint64>::min())
            return qint64(sharedGenerator().generate64());
        // Both ends move down by one. With low 5, bounded(4, max) draws from 4 to max-1, and
        // adding one gives 5 to max.
        return sharedGenerator().bounded(low - 1, high) + 1;
    }
    return sharedGenerator().bounded(low, high + 1);
}

DrawFunction &drawOverride()
{
    static DrawFunction override;
    return override;
}

} // namespace platform

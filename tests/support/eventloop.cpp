#include "eventloop.h"

#include <QCoreApplication>
#include <QTimer>

namespace eventsum {

std::optional<int> execWithin(int limitMs)
{
    // A timer of its own, gone with this call: one left behind would end
    // some later test's event loop.
    QTimer deadline;
    deadline.setSingleShot(true);
    bool late = false;
    QObject::connect(&deadline, &QTimer::timeout, [&late] {
        late = true;
        QCoreApplication::exit(-1);
    });
    deadline.start(limitMs);
    const int code = QCoreApplication::exec();
    if (late)
        return std::nullopt;
    return code;
}

} // namespace eventsum

// The program's window in a real X window, with the random draws scripted so
// a screenshot sees both kinds of step at once instead of waiting for chance:
// three steps of the simulation run before the first paint.
#include "platform/random.h"
#include "platform/scopedoverride.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QTimer>

#include <deque>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    // A step of two, one of one, another of two: the upper log ends as
    // "2, 3, 5, " and the lower one as "1, 4, ".
    std::deque<qint64> draws{0, 1, 0};
    const platform::ScopedOverride scripted(
        platform::drawOverride(), [&draws](qint64 low, qint64 high) {
            if (low != 0 || high != 3 || draws.empty())
                qFatal("scripted_window: unexpected draw from %lld to %lld", low, high);
            const qint64 draw = draws.front();
            draws.pop_front();
            return draw;
        });

    eventsum::main *window = &eventsum::implicit::main();
    for (int step = 0; step < 3; ++step)
        window->Timer1_Action();

    // Never outlive a test that was stopped before it could end us.
    QTimer::singleShot(60'000, &app, &QCoreApplication::quit);
    const int status = app.exec();
    delete window;
    return status;
}

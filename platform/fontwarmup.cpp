#include "fontwarmup.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

enum class Next { Wait, FillDatabase, Stop };

struct WarmUp
{
    std::mutex mutex;
    std::condition_variable changed;
    Next next = Next::Wait;
    std::thread thread;
};

WarmUp &warmUp()
{
    // Never destroyed: should the process exit while the thread still runs
    // (the display refused, say), destroying a running std::thread would
    // abort it.
    static WarmUp *const state = new WarmUp;
    return *state;
}

void tell(Next next)
{
    WarmUp &state = warmUp();
    {
        const std::lock_guard lock(state.mutex);
        if (state.next == Next::Wait)
            state.next = next;
    }
    state.changed.notify_one();
}

void warm()
{
    // Thread-safe in fontconfig; should Qt get there first, it finds the
    // configuration loaded or loads it beside us, and one of the two is kept.
    FcInit();
    WarmUp &state = warmUp();
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&] { return state.next != Next::Wait; });
    const bool fill = state.next == Next::FillDatabase;
    lock.unlock();
    if (fill)
        QFontDatabase::families(); // fills the database, under Qt's own lock
}

} // namespace

void startFontWarmUp()
{
    WarmUp &state = warmUp();
    if (state.thread.joinable())
        return;
    state.next = Next::Wait;
    state.thread = std::thread(warm);
}

void continueFontWarmUp()
{
    tell(Next::FillDatabase);
}

void finishFontWarmUp()
{
    WarmUp &state = warmUp();
    if (!state.thread.joinable())
        return;
    tell(Next::Stop);
    state.thread.join();
}

} // namespace platform

/*
 * Watches an X server's top-level windows with the DAMAGE extension and times when they are drawn.
 * The constructor connects and asks for notifications about the root's children. The private part
 * keeps a coverage record per window: creation starts damage reporting, and a resize or a map
 * clears the record. waitForFullFrame handles events until a mapped window has had every pixel
 * reported drawn, and remembers that window. waitForDrawingIn then waits for damage on that window
 * touching a given rectangle. Both return a monotonic time in ns, or 0 at the deadline or when the
 * connection breaks.
 */
#include "frameprobe.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

// Every deadline and result in the probe uses this scale; 2 s and 5 ns give 2000000005.
std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

namespace {

// Which pixels of a window have been drawn since it was mapped.
struct Coverage
{
    // Pixel flags are row-major: pixel (x, y) sits at y * width + x.
    int width = 0;
    int height = 0;
    bool mapped = false;
    std::int64_t mappedAt = 0;
    std::vector<bool> drawn;
    // Pixels not yet drawn; 0 means every pixel has been covered at least once.
    long long remaining = 0;

    // Keeps whether and when the window was mapped.
    void reset(int w, int h)
    {
        width = w;
        height = h;
        // Forgets every drawn pixel, so only drawing after the last map or resize counts.
        drawn.assign(std::size_t(w) * std::size_t(h), false);
        remaining = (long long)w * h;
    }

    // Clips to the window and counts each pixel only the first time; on a 10×10 window, add(-2, 8,
    // 5, 5) marks columns 0 to 2 of rows 8 and 9, six pixels.
    void add(int x, int y, int w, int h)
    {
        const int left = std::max(x, 0);
        const int top = std::max(y, 0);
        const int right = std::min(x + w, width);
        const int bottom = std::min(y + h, height);
        for (int row = top; row < bottom; ++row) {
            for (int column = left; column < right; ++column) {
                const std::size_t at = std::size_t(row) * std::size_t(width) + std::size_t(column);
                if (!drawn[at]) {
                    drawn[at] = true;
                    --remaining;
                }
            }
        }
    }
};

} // namespace

struct FrameProbe::Private
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    // The extension's first event code; damage notifications are recognised as an offset from it.
    std::uint8_t damageEvent = 0;
    bool valid = false;
    std::map<xcb_window_t, Coverage> windows;
    xcb_window_t framed = 0; // the window whose full frame was seen

    // Handles one event; returns the drawn rectangle's window when the event
    // was a drawing, else 0. The rectangle goes to `area`.
    xcb_window_t handle(xcb_generic_event_t *event, xcb_rectangle_t *area)
    {
        // The top bit marks events sent by another client; masking it treats them like the
        // server's own.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            // Only direct children of the root are tracked and get a damage object.
            if (created->parent == root) {
                windows[created->window].reset(created->width, created->height);
                // Raw rectangles report each drawn area, so coverage can add every one.
                xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(connection);
            }
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto *configured = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            const auto found = windows.find(configured->window);
            // Only a real size change clears coverage; a move alone keeps what was drawn.
            if (found != windows.end() && (found->second.width != configured->width ||
                                           found->second.height != configured->height)) {
                found->second.reset(configured->width, configured->height);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *mappedEvent = reinterpret_cast<xcb_map_notify_event_t *>(event);
            const auto found = windows.find(mappedEvent->window);
            if (found != windows.end()) {
                found->second.mapped = true;
                found->second.mappedAt = monotonicNs();
                // Drawing before the map does not count toward a full frame.
                found->second.reset(found->second.width, found->second.height);
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            windows.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
        } else if (type == damageEvent + XCB_DAMAGE_NOTIFY) {
            const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            *area = damage->area;
            return damage->drawable;
        }
        return 0;
    }

    // Waits for the next event until `deadline` (monotonic ns); nullptr then.
    xcb_generic_event_t *nextEvent(std::int64_t deadline)
    {
        for (;;) {
            if (xcb_generic_event_t *event = xcb_poll_for_event(connection))
                return event;
            if (xcb_connection_has_error(connection))
                return nullptr;
            const std::int64_t left = deadline - monotonicNs();
            if (left <= 0)
                return nullptr;
            pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
            // Waits for the socket, at least 1 ms, so a remainder under 1 ms does not spin with a
            // zero timeout.
            poll(&descriptor, 1, int(std::max<std::int64_t>(1, left / 1'000'000)));
        }
    }
};

FrameProbe::FrameProbe()
    : d(std::make_unique<Private>())
{
    int screenNumber = 0;
    // A null name means the DISPLAY variable; the screen number comes back as the connection's
    // default screen.
    d->connection = xcb_connect(nullptr, &screenNumber);
    // On failure, valid stays false and the connection still exists for the destructor to
    // disconnect.
    if (const int error = xcb_connection_has_error(d->connection)) {
        std::fprintf(stderr, "frame probe: cannot connect to the X server (xcb error %d)\n", error);
        return;
    }
    const xcb_query_extension_reply_t *damage =
        xcb_get_extension_data(d->connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "frame probe: the X server lacks the DAMAGE extension\n");
        return;
    }
    d->damageEvent = damage->first_event;
    // The version request must come before other damage requests; its reply is not needed and is
    // freed.
    free(xcb_damage_query_version_reply(d->connection,
                                        xcb_damage_query_version(d->connection, 1, 1), nullptr));

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(d->connection));
    // Steps the iterator to the screen the connection chose.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    d->root = screens.data->root;
    // SubstructureNotify on the root brings create, configure, map and destroy events for its
    // children.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d->connection, d->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(d->connection);
    d->valid = true;
}

FrameProbe::~FrameProbe()
{
    xcb_disconnect(d->connection);
}

std::int64_t FrameProbe::mappedAt() const
{
    // 0 until waitForFullFrame succeeds, or once the framed window is destroyed.
    const auto found = d->windows.find(d->framed);
    return found == d->windows.end() ? 0 : found->second.mappedAt;
}

bool FrameProbe::isValid() const
{
    return d->valid;
}

std::int64_t FrameProbe::waitForFullFrame(int timeoutMs)
{
    const std::int64_t deadline = monotonicNs() + std::int64_t(timeoutMs) * 1'000'000;
    // Every event is handled, not only damage, so window records stay current; a null event means
    // the deadline passed or the connection failed, and the loop ends with 0.
    while (xcb_generic_event_t *event = d->nextEvent(deadline)) {
        xcb_rectangle_t area{};
        const xcb_window_t drawn = d->handle(event, &area);
        free(event);
        const auto found = d->windows.find(drawn);
        if (drawn == 0 || found == d->windows.end() || !found->second.mapped)
            continue;
        found->second.add(area.x, area.y, area.width, area.height);
        // Returns at the first moment every pixel has been reported since the map or the last
        // resize.
        if (found->second.remaining == 0) {
            d->framed = drawn;
            return monotonicNs();
        }
    }
    return 0;
}

std::int64_t FrameProbe::waitForDrawingIn(int x, int y, int width, int height, int timeoutMs)
{
    const std::int64_t deadline = monotonicNs() + std::int64_t(timeoutMs) * 1'000'000;
    while (xcb_generic_event_t *event = d->nextEvent(deadline)) {
        xcb_rectangle_t area{};
        const xcb_window_t drawn = d->handle(event, &area);
        free(event);
        // Only the window remembered by waitForFullFrame counts, so this must run after it; before
        // that, framed is 0 and nothing matches.
        if (drawn == 0 || drawn != d->framed)
            continue;
        // A half-open overlap test: a region at y 425 with height 80 ends before 505, so an area
        // starting at y 505 does not touch it.
        const bool touches = area.x < x + width && x < area.x + area.width && area.y < y + height &&
                             y < area.y + area.height;
        if (touches)
            return monotonicNs();
    }
    return 0;
}

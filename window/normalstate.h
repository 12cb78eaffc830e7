#pragma once

class QWidget;

namespace eventsum {

// Keeps the fixed-size top-level `window` in its normal state: whatever asks
// to maximise it or to make it full screen (a title bar the toolkit draws
// itself, a desktop shortcut, a tiling request), it answers the request and
// then returns to its own size and place. Call before the window first shows.
void keepNormalState(QWidget *window);

} // namespace eventsum

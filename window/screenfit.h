#pragma once

class QMainWindow;

namespace eventsum {

// Fits the fixed-size `window` to the screen it is on. Where the room the
// screen leaves is smaller than the window's content (its central widget), the
// content moves into a scroll area that fills that room, and the window keeps
// that size; where the content fits, it stays as it is, unwrapped. Follows the
// window to other screens and the screen's changes. Call once the content is
// in place and before the window first shows.
void fitToScreen(QMainWindow *window);

} // namespace eventsum

#pragma once

namespace eventsum {

// Makes the content area answer assistive technology with the controls that
// can be shown only: a control hidden for good (the counter the window keeps
// its number in) is no part of what a screen reader presents. Idempotent.
void installContentPanelAccessible();

} // namespace eventsum

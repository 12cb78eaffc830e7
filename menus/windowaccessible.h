#pragma once

namespace menus {

// Makes main windows answer assistive technology without the children hidden
// for good: the hidden menu bar, with its English items, is no part of what a
// screen reader presents. Idempotent.
void installWindowAccessible();

} // namespace menus

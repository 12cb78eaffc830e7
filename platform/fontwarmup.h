#pragma once

namespace platform {

// The first text a program measures makes Qt read the system's font
// configuration and fill its font database, which costs more than anything
// else before the window can show. A thread of its own does both while the
// main thread gets on: the configuration as soon as the process starts, the
// database once the application object exists (Qt's font database needs the
// display's integration). It is the work Qt would do itself on first use,
// and Qt's font database is thread-safe: should the main thread want fonts
// before the database is filled, it waits for it under Qt's own lock.
//
// The runtime calls these: start when it is initialised, continue once the
// application object exists, finish before the event loop runs (or in the
// finalisers, when start-up failed before it). Finishing without continuing
// skips the database; finishing twice does nothing.
void startFontWarmUp();
void continueFontWarmUp();
void finishFontWarmUp();

} // namespace platform

#pragma once

#include <QString>
#include <functional>

namespace sound {

class Sound;

namespace detail {

// Hands `sound` to the run's one audio output and returns at once. The first
// sound has the audio module opened, on a thread of its own, and is played as
// soon as it is open. A module that is missing or broken is said once, and
// the run stays silent.
void playThroughSharedPlayer(const Sound &sound);

// The audio module's file: beside the executable's folder, in the library
// folder the build and the installation share.
QString audioModulePath();

using ModulePathFunction = std::function<QString()>;

// While this holds a function, the module is looked for where it says.
// Tests only, through a ScopedOverride.
ModulePathFunction &audioModuleOverride();

} // namespace detail

} // namespace sound

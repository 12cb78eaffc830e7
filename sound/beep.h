#pragma once

namespace sound {
class Sound;
}

namespace sound {

// The program's beep from the resource folder, loaded on the first call and
// handed out for the rest of the run. Nothing (nullptr) when there is no
// usable resource folder or the file cannot be loaded, after one message that
// says which and why; the load is tried only once, so a file that turns up or
// goes away later changes nothing.
Sound *beep02();

// Whether beep02() has been called yet in this run.
bool beepLoaded();

} // namespace sound

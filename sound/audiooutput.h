#pragma once

// The way out to the speakers, one file per sound system, picked by
// sound/CMakeLists.txt for the system the program is built for:
// pulseoutput.cpp speaks the PulseAudio protocol of Linux desktops (PipeWire
// serves it too).

namespace sound {

class Sound;

namespace detail {

// Hands `sound` to the audio thread, the one thread of the program's own,
// and returns at once, never waiting for the sound server: a server that
// stalls must not freeze the window. The first call starts that thread; it
// ends with the application object. The sound replaces one still playing. A
// sound the server could not start within a second of this call is dropped,
// never played late. While no sound can be heard one message per outage
// says why.
void playOnAudioThread(const Sound &sound);

} // namespace detail

} // namespace sound

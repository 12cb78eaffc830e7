#include "beep.h"

#include "platform/resources.h"
#include "sound/sound.h"

#include <memory>

namespace sound {

namespace {

bool loaded = false;
std::unique_ptr<sound::Sound> permaSound;

} // namespace

Sound *beep02()
{
    if (loaded)
        return permaSound.get();
    // Set before anything can fail: a beep that failed once is not tried on every tick.
    loaded = true;
    const auto folder = platform::resourceFolder();
    if (!folder)
        return nullptr;
    permaSound = sound::loadSound(*folder, QStringLiteral("beep-02.mp3"));
    return permaSound.get();
}

bool beepLoaded()
{
    return loaded;
}

} // namespace sound

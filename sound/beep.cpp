#include "beep.h"

#include "platform/logging.h"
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
    QString whyNot;
    const auto folder = platform::resourceFolder(&whyNot);
    if (!folder) {
        qCWarning(platform::lcEventsum, "cannot load the sound %s: %s",
                  qPrintable(QStringLiteral("beep-02.mp3")), qPrintable(whyNot));
        return nullptr;
    }
    permaSound = sound::loadSound(*folder, QStringLiteral("beep-02.mp3"));
    return permaSound.get();
}

bool beepLoaded()
{
    return loaded;
}

} // namespace sound

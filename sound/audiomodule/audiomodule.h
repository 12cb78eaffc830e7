#pragma once

#include "sound/audiooutput.h"

#include <QObject>

namespace sound {

// The root object of the audio module, found by QPluginLoader.
class PulseAudioModule : public QObject, public AudioModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID EVENTSUM_AUDIO_MODULE_IID)
    Q_INTERFACES(sound::AudioModule)

public:
    std::unique_ptr<AudioOutput> createOutput(OutageHandler onOutage) override;
};

} // namespace sound

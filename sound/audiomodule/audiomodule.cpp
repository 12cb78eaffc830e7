/*
 * Creates a PulseOutput for each request, passing the outage handler on to it.
 */
#include "audiomodule.h"

#include "pulseoutput.h"

namespace sound {

std::unique_ptr<AudioOutput> PulseAudioModule::createOutput(OutageHandler onOutage)
{
    return std::make_unique<PulseOutput>(std::move(onOutage));
}

} // namespace sound

#pragma once
// Our module as a sound subject: the built bundle through the VST 3 host side, one channel.

#include "tests/sound/SoundScenarios.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace Ferrowind::Sound {

// Instances of the bundle at `path` in the given process mode (kRealtime or kOffline). The
// control "Factory Presets" goes through the controller, as hosts send program changes; every
// other control through the block's input changes at its offset. Null when the bundle or an
// instance cannot be had.
SubjectFactory ourSubjects (const std::string& path, Steinberg::int32 processMode);

} // namespace Ferrowind::Sound

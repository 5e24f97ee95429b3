#pragma once
// Our module as a sound subject: the built bundle through the VST 3 host side, one channel.

#include "tests/sound/SoundScenarios.h"

namespace Ferrowind::Sound {

enum class Quality
{
	AsSpecified, // realtime instances, with that choice in a settings file of this process's own
	AntiAliased, // offline instances, which always use it
};

// Instances of the bundle at `path` in the given quality. The control "Factory Presets" goes
// through the controller, as hosts send program changes; every other control through the block's
// input changes at its offset. Null when the bundle or an instance cannot be had.
SubjectFactory ourSubjects (const std::string& path, Quality quality);

} // namespace Ferrowind::Sound

#pragma once
// guitarix's mono amplifier followed by its cabinet, through the peer benchmark's LV2 host, as a
// sound subject. Controls are named as ours are and mapped onto the nearest guitarix port; LV2
// takes one value per run call, so the last point of a block applies from its start.

#include "tests/sound/SoundScenarios.h"

namespace Ferrowind::Bench {

// Null subjects when guitarix or lilv is missing.
Sound::SubjectFactory guitarixSubjects ();

// The guitarix port a control of ours is mapped to ("amp: Drive"), or empty when none is.
std::string guitarixPort (const std::string& control);

} // namespace Ferrowind::Bench

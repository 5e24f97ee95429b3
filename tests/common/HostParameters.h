#pragma once

// The host parameter list as hosts see it, from the amplifier's table and the fixed parameters.
// The fixed IDs are typed as numbers on purpose: they are the reference that the named
// constants of engine/ParameterIds.h are checked against.

#include "tests/common/AmpTable.h"

#include <cmath>
#include <vector>

namespace Ferrowind::Test {

// ParameterInfo flags, by value.
namespace HostFlag {
inline constexpr int32_t kCanAutomate = 1;
inline constexpr int32_t kIsReadOnly = 2;
inline constexpr int32_t kIsList = 8;
inline constexpr int32_t kIsProgramChange = 0x8000;
inline constexpr int32_t kIsBypass = 0x10000;
} // namespace HostFlag

struct FixedParameter
{
	uint32_t id;
	const char* title;
	double defaultNormalized;
	int32_t flags;
};

// In host order, after the controls and meters.
inline constexpr FixedParameter kFixedParameters[] = {
    {0x8005, "VectorJoystick X", 0.5, HostFlag::kCanAutomate},
    {0x8006, "VectorJoystick Y", 0.5, HostFlag::kCanAutomate},
    {0x8000, "B1", 0, HostFlag::kCanAutomate},
    {0x8001, "B2", 0, HostFlag::kCanAutomate},
    {0x8002, "B3", 0, HostFlag::kCanAutomate},
    {0x808, "Bypass", 0, HostFlag::kCanAutomate | HostFlag::kIsBypass},
    {0x800, "PitchBend", 0, HostFlag::kCanAutomate},
    {0x802, "MIDI Vol", 0, HostFlag::kCanAutomate},
    {0x803, "MIDI Pan", 0, HostFlag::kCanAutomate},
    {0x801, "MIDI Mod Wheel", 0, HostFlag::kCanAutomate},
    {0x804, "MIDI Expression", 0, HostFlag::kCanAutomate},
    {0x806, "MIDI Channel Pressure", 0, HostFlag::kCanAutomate},
    {0x805, "MIDI Sustain Pedal", 0, HostFlag::kCanAutomate},
    {0x807, "All Notes Off", 0, HostFlag::kCanAutomate},
    {0x70727374, "Factory Presets", 0, HostFlag::kIsProgramChange | HostFlag::kIsList},
};

struct HostParameter
{
	uint32_t id;
	const char* title;
	const char* units;
	int32_t stepCount;
	int32_t flags;
	double defaultNormalized; // exact; the plug-in's volt/octave taper approximates log2
	bool voltOctave;
	std::string_view defaultText; // list parameters only
};

inline std::vector<HostParameter> hostParameters ()
{
	std::vector<HostParameter> list;
	for (uint32_t p = 0; p < kControlCount; ++p)
	{
		const ControlRow& c = kControls[p];
		if (c.type == ControlType::Unsigned)
		{
			// A list starts at its first entry whatever the control's default.
			list.push_back ({p, c.name, "", entryCount (c) - 1,
			                 HostFlag::kCanAutomate | HostFlag::kIsList, 0.0, false, entry (c, 0)});
			continue;
		}
		const bool voltOctave = c.taper == Taper::VoltOctave;
		const double min = c.min, max = c.max, def = c.def;
		const double normalized =
		    voltOctave ? std::log2 (def / min) / std::log2 (max / min) : (def - min) / (max - min);
		list.push_back (
		    {p, c.name, c.units, 0, HostFlag::kCanAutomate, normalized, voltOctave, {}});
	}
	for (uint32_t m = 0; m < std::size (kMeters); ++m)
		list.push_back (
		    {kControlCount + m, kMeters[m].name, "", 0, HostFlag::kIsReadOnly, 0.5, false, {}});
	for (const FixedParameter& f : kFixedParameters)
	{
		const bool presets = (f.flags & HostFlag::kIsProgramChange) != 0;
		list.push_back ({f.id, f.title, "", presets ? kPresetCount - 1 : 0, f.flags,
		                 f.defaultNormalized, false, presets ? kPresetNames[0] : ""});
	}
	return list;
}

} // namespace Ferrowind::Test

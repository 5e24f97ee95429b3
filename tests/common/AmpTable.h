/*
 * Holds the amplifier's expected controls, meters and factory presets as constexpr tables, with
 * lookups the tests can run at compile time or at run time. positionOf turns a name into a list
 * position, with user controls first and meters after them. control, entryCount and entry read a
 * row and its comma-separated list. presetValue joins the two preset grids, knob columns and
 * selector columns, by control name. The static_asserts tie both grids to the preset names, one
 * row per name.
 */
#pragma once

// The amplifier's controls, meters and factory presets as the tests expect them, typed from the
// documentation and never taken from the engine's own table: a slip in either shows as a
// difference. Keep engine/AmpControlTable.cpp and engine/AmpPresets.cpp out of this file.

#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace Ferrowind::Test {

// Unsigned rows carry an enumList whose entries their values index, as entryCount and entry below
// read it.
enum class ControlType
{
	Int,
	Float,
	Unsigned
};

// hostParameters normalizes a VoltOctave default as log2(def/min)/log2(max/min) and a Linear one
// as (def-min)/(max-min).
enum class Taper
{
	Linear,
	VoltOctave
};

// One user control in its own units; in every Unsigned row of kControls, max is the entry count
// minus one, e.g. Cab runs 0..11 over twelve names.
struct ControlRow
{
	uint32_t id; // the engine's uId; hosts number a control by its position instead
	const char* name;
	const char* variable;
	ControlType type;
	float min, max, def;
	const char* units;
	Taper taper;
	const char* enumList; // unsigned controls only
};

// A meter has no range or default; its list position is kControlCount plus its index, apart from
// its id (50 to 53).
struct MeterRow
{
	uint32_t id;
	const char* name;
	const char* variable;
};

namespace AmpTableRows {
using enum ControlType;
using enum Taper;

// The user controls in list order.
inline constexpr ControlRow kControls[] = {
    {0, "Gain", "m_fGain", Float, 0.02f, 1, 0.5f, "", VoltOctave, nullptr},
    {1, "Push 1", "m_fPush1", Float, 0, 1.5f, 1.35f, "", Linear, nullptr},
    {2, "Push 2", "m_fPush2", Float, -5, 5, 5, "", Linear, nullptr},
    {3, "Push 3", "m_fPush3", Float, -5, 6, 6, "", Linear, nullptr},
    {4, "Push 4", "m_fPush4", Float, -5, 5, -1, "", Linear, nullptr},
    {5, "Push 5", "m_fPush5", Float, -5, 5, -1, "", Linear, nullptr},
    {6, "Push 6", "m_fPush6", Float, -5, 5, -1, "", Linear, nullptr},
    {7, "Push 7", "m_fPush7", Float, -5, 5, -1, "", Linear, nullptr},
    {8, "Push 8", "m_fPush8", Float, -5, 5, -1, "", Linear, nullptr},
    {9, "Tubes", "m_nTubes", Int, 2, 3, 3, "", Linear, nullptr},
    {10, "Filter Gain", "m_fFiltGain", Float, 0, 2, 1, "", Linear, nullptr},
    {11, "LPFs Cutoff", "m_fLPFsCut", Float, 0, 1, 0.6f, "", Linear, nullptr},
    {12, "Volume", "m_fVolume", Float, 0.05f, 1, 0.15f, "", VoltOctave, nullptr},
    {13, "TS Freq", "m_fTSFreq", Float, 80, 3500, 420, "Hz", VoltOctave, nullptr},
    {14, "Q", "m_fQ", Float, 0.05f, 1, 0.4f, "", Linear, nullptr},
    {15, "Tilt", "m_fTilt", Float, -0.75f, 1, 0.2f, "", Linear, nullptr},
    {16, "MHP Freq", "m_fMHPFreq", Float, 50, 350, 115, "Hz", Linear, nullptr},
    {17, "MHP Q", "m_fMHPQ", Float, 0.05f, 1, 0.25f, "", Linear, nullptr},
    {18, "ByPassLPF45", "m_eByPass45", Unsigned, 0, 1, 0, "", Linear, "OFF,ON"},
    {19, "Pre Cutoff", "m_fPreCutoff", Float, 0, 1, 0.45f, "", Linear, nullptr},
    {20, "Left Cab", "m_nLeftCab", Int, 0, 7, 1, "", Linear, nullptr},
    {21, "Right Cab", "m_nRightCab", Int, 0, 7, 1, "", Linear, nullptr},
    {22, "Bass", "m_fBass", Float, 0.01f, 1, 0.5f, "", Linear, nullptr},
    {23, "Treble", "m_fTreble", Float, 0.01f, 1, 0.5f, "", Linear, nullptr},
    {24, "Trim", "m_fTrim", Float, 0.25f, 4, 1, "", VoltOctave, nullptr},
    {25, "Cab", "m_nCab", Unsigned, 0, 11, 0, "", Linear,
     "Cab1,Cab2,Cab3,Cab4,Cab5,Cab6,Cab7,Cab8,A1x12,C1x10,O1x10,S1x8"},
    {26, "Width", "m_fVolLR", Float, 0, 1, 1, "", Linear, nullptr},
    {27, "Vol Lo", "m_fVolFB", Float, 0, 1, 1, "", Linear, nullptr},
    {28, "Vol Hi", "m_fVolCF", Float, 0, 1, 1, "", Linear, nullptr},
    {29, "FMV Bass", "m_nBass", Int, 0, 10, 5, "", Linear, nullptr},
    {30, "FMV Treble", "m_nTreble", Int, 0, 10, 5, "", Linear, nullptr},
    {31, "FMV Mids", "m_nMids", Int, 0, 10, 5, "", Linear, nullptr},
    {32, "Mids", "m_fMids", Float, 0.01f, 1, 0.5f, "", Linear, nullptr},
    {33, "SlopeShift", "m_fSlopeShift", Float, 0.25f, 4, 1, "", VoltOctave, nullptr},
    {100, "Cab Vol L", "m_fCabVolL", Float, 0, 3, 1, "", Linear, nullptr},
    {101, "Cab Vol R", "m_fCabVolR", Float, 0, 3, 1, "", Linear, nullptr},
    {102, "TSModel", "m_fTSModel", Unsigned, 0, 14, 0, "", Linear,
     "Classic_M,Classic_F,Classic_J,Classic_V,Classic_B,M_JTM45,M_1962,Voigt_2012,"
     "Voigt_1940,F_BandMaster,Big_M,HiFi_Flat,HiFi_Scoop,HiFi_Hump,HiFi_Symmetric"},
    {103, "GuitarType", "m_fGuitarType", Unsigned, 0, 1, 0, "", Linear, "GUITAR,BASS"},
    {104, "Cab Sw", "m_eCabSw", Unsigned, 0, 1, 0, "", Linear, "OFF,ON"},
    {105, "OverDrive", "m_fOverdrive", Float, 1, 2, 1, "", Linear, nullptr},
    {106, "StereoMono", "m_fStereoMono", Unsigned, 0, 1, 0, "", Linear, "Stereo,Mono"},
    {107, "LeftRight", "m_fLeftRight", Unsigned, 0, 1, 0, "", Linear, "Left,Right"},
    {108, "TSM2", "m_eTSM2", Unsigned, 0, 3, 0, "", Linear, "M,F,J,V"},
    {109, "GSModel", "m_fGSModel", Unsigned, 0, 6, 0, "", Linear,
     "MG_Bright,MG_Normal,HG_Bright,HG_Normal,UHG_Bright,UHG_Normal,LG"},
    {110, "Microphone", "m_uMicrophone", Unsigned, 0, 3, 0, "", Linear,
     "AKGP420,SM57,SM58,R122MKII"},
    {111, "MicDistance", "m_uMicDistance", Unsigned, 0, 2, 0, "", Linear, "Dist0,Dist1,Dist2"},
    {112, "MicPosition", "m_uMicPosition", Unsigned, 0, 2, 0, "", Linear, "Axis,OffL,OffR"},
    {113, "VintMod Sw", "m_uVintMod", Unsigned, 0, 1, 0, "", Linear, "OFF,ON"},
    {114, "PA Push", "m_fPAPush", Float, 0.5f, 2, 1, "", Linear, nullptr},
    {115, "MicEnvironment", "m_uMicEnvironment", Unsigned, 0, 1, 0, "", Linear, "Stand,GRF"},
    {116, "Session", "m_uSession", Unsigned, 0, 1, 0, "", Linear, "Session1,Session2"},
};
} // namespace AmpTableRows

using AmpTableRows::kControls;

// The meters follow the user controls in the list.
inline constexpr MeterRow kMeters[] = {
    {50, "InL", "m_fMeterValueINL"},
    {51, "OutL", "m_fMeterValueOUTL"},
    {52, "InR", "m_fMeterValueINR"},
    {53, "OutR", "m_fMeterValueOUTR"},
};

// Both counts come from the arrays, so adding a control row moves every meter: 51 controls put InL
// at position 51 although its id is 50, and the list holds 55.
inline constexpr uint32_t kControlCount = uint32_t (std::size (kControls));
inline constexpr uint32_t kListCount = kControlCount + uint32_t (std::size (kMeters));

// List position of a control or meter by name; a misspelt name does not compile when the
// result initialises a constexpr variable.
constexpr uint32_t positionOf (std::string_view name)
{
	// Matches names, not ids, so the result is the row index: Cab Vol L has id 100 but position
	// 34.
	for (uint32_t p = 0; p < kControlCount; ++p)
		if (name == kControls[p].name)
			return p;
	// Meters are searched only after every control has failed to match.
	for (uint32_t m = 0; m < std::size (kMeters); ++m)
		if (name == kMeters[m].name)
			return kControlCount + m;
	// A throw cannot be part of a constant expression, which is what turns a misspelt name into a
	// compile error; at run time the caller gets std::out_of_range instead.
	throw std::out_of_range ("no such control");
}

// Goes through positionOf, so a misspelt name gets the same compile-time check.
constexpr const ControlRow& control (std::string_view name) { return kControls[positionOf (name)]; }

// Entries of an unsigned control's list; 0 for the others.
constexpr int entryCount (const ControlRow& row)
{
	// Counts the commas and adds one: Cab's list has eleven commas, so twelve entries, one more
	// than its max of 11.
	if (row.type != ControlType::Unsigned)
		return 0;
	int n = 1;
	for (const char* c = row.enumList; *c; ++c)
		n += *c == ',';
	return n;
}

// Drops k leading entries by cutting through each comma, then cuts at the next comma; for the last
// entry find gives npos and substr keeps the rest. With Microphone and k = 1, "AKGP420," is
// dropped and the cut at the next comma leaves "SM57". k runs from 0 to entryCount minus one.
constexpr std::string_view entry (const ControlRow& row, int k)
{
	std::string_view rest = row.enumList;
	for (; k > 0; --k)
		rest.remove_prefix (rest.find (',') + 1);
	return rest.substr (0, rest.find (','));
}

// The text is exact, including the double space in slot 7.
inline constexpr const char* kPresetNames[] = {
    "Factory Preset",
    "KX Left Guitar J",
    "TAVR Left Guitar J",
    "QF2 Left Guitar V12",
    "NW Honk Low Guitar M",
    "NW Left Electric Guitar M",
    "ZET Left Electric Guitar JTM",
    "ZET Right  Electric Guitar J",
    "HU Right Woody Electric Guitar M",
    "OKV High Male Vocal",
    "OKV Center Electric Guitar F",
    "Surfer Center Electric Guitar F",
    "DWA Rhythm Electric Guitar JTM",
};

// 13 slots; slot 0 holds the controls' defaults in the knob grid.
inline constexpr int kPresetCount = int (std::size (kPresetNames));

// What the presets set, by slot; every user control not in these columns holds its default
// in every slot.
inline constexpr const char* kPresetKnobColumns[] = {"Gain",   "Volume", "Bass",       "Mids",
                                                     "Treble", "Trim",   "SlopeShift", "PA Push"};
// One row per slot and one column per name in kPresetKnobColumns, in that order, with values in
// the controls' own units: slot 5's PA Push of 2 is the top of its 0.5 to 2 range.
inline constexpr double kPresetKnobs[][std::size (kPresetKnobColumns)] = {
    {0.5, 0.15, 0.5, 0.5, 0.5, 1, 1, 1},                                // 0
    {0.312666, 0.15, 1, 0.5, 0.83165, 1, 1, 1},                         // 1
    {0.312666, 0.397116, 0.80695, 0.5, 0.13865, 0.467546, 1, 1},        // 2
    {0.097518, 0.152261, 1, 0.5, 0.81185, 0.467546, 1, 1},              // 3
    {0.504272, 0.152261, 1, 0.5, 0.82175, 0.956238, 1, 1},              // 4
    {0.144208, 0.238632, 1, 0.39605, 0.62375, 0.956238, 1, 2},          // 5
    {0.471494, 0.235083, 0.9158, 0.7673, 0.91085, 1, 1, 1.8175},        // 6
    {0.596206, 0.249603, 0.9158, 0.72275, 0.40595, 1, 1, 1.8175},       // 7
    {0.062879, 0.374008, 1, 0.0743, 1, 1, 1, 1.5325},                   // 8
    {0.1705, 0.512274, 0.8416, 0.5099, 0.20305, 0.55912, 1, 2},         // 9
    {0.999971, 0.184967, 0.7723, 0.38125, 0.9505, 1.0457, 1.788376, 2}, // 10
    {0.391045, 0.447644, 0.85645, 0.1189, 0.3763, 0.390974, 1, 1.49},   // 11
    {0.391045, 0.221411, 0.3367, 0.30205, 0.1189, 0.390974, 1, 1.595},  // 12
};

// Enumeration indices, by slot.
inline constexpr const char* kPresetSelectorColumns[] = {
    "Cab",        "TSModel",    "GSModel",     "GuitarType", "Cab Sw",
    "VintMod Sw", "Microphone", "MicDistance", "MicPosition"};
// These are list indices, not values: slot 9's Cab of 9 is entry(control("Cab"), 9), which is
// C1x10.
inline constexpr int kPresetSelectors[][std::size (kPresetSelectorColumns)] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // 0
    {10, 2, 1, 0, 0, 1, 0, 0, 0}, // 1
    {8, 2, 0, 0, 0, 0, 0, 1, 1},  // 2
    {8, 7, 1, 0, 0, 0, 0, 0, 0},  // 3
    {8, 0, 0, 1, 0, 0, 0, 0, 0},  // 4
    {8, 0, 0, 0, 0, 0, 0, 0, 0},  // 5
    {10, 5, 2, 0, 0, 0, 2, 2, 0}, // 6
    {10, 2, 1, 0, 0, 0, 2, 2, 0}, // 7
    {8, 0, 1, 0, 0, 0, 0, 0, 0},  // 8
    {9, 4, 1, 0, 1, 0, 0, 0, 0},  // 9
    {8, 1, 2, 0, 0, 1, 0, 0, 0},  // 10
    {8, 1, 0, 0, 0, 0, 0, 0, 0},  // 11
    {8, 5, 0, 0, 0, 0, 0, 0, 0},  // 12
};

// Adding a preset name without its two grid rows fails to compile here.
static_assert (std::size (kPresetKnobs) == kPresetCount);
static_assert (std::size (kPresetSelectors) == kPresetCount);

// The value preset `slot` gives a control, or nothing when the control keeps its default.
constexpr std::optional<double> presetValue (int slot, std::string_view name)
{
	// Knob columns are searched first, then selector columns, whose ints widen to double.
	// presetValue(3, "TSModel") is 7, while presetValue(3, "Push 1") is nullopt, so the test
	// expects Push 1's default of 1.35. slot must lie in 0 to kPresetCount minus one.
	for (size_t c = 0; c < std::size (kPresetKnobColumns); ++c)
		if (name == kPresetKnobColumns[c])
			return kPresetKnobs[slot][c];
	for (size_t c = 0; c < std::size (kPresetSelectorColumns); ++c)
		if (name == kPresetSelectorColumns[c])
			return kPresetSelectors[slot][c];
	// Meters, untouched controls and misspelt names all end here; unlike positionOf, nothing fails
	// to compile.
	return std::nullopt;
}

} // namespace Ferrowind::Test

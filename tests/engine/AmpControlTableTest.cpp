#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/CDozizOvivEraZiza.h"
#include "engine/EngineFactory.h"

using namespace Ferrowind::Engine;

namespace {
constexpr uint32_t I = kDataTypeInt;
constexpr uint32_t F = kDataTypeFloat;
constexpr uint32_t U = kDataTypeUnsigned;
constexpr bool VO = true; // volt/octave taper
constexpr bool LIN = false;

struct Row
{
	uint32_t id;
	const char* name;
	const char* variable;
	uint32_t type;
	float min, max, def;
	const char* units;
	bool voltOctave;
	const char* enumList; // unsigned controls only
};

// The amplifier's user controls, typed from the control table.
const Row kRows[] = {
    {0, "Gain", "m_fGain", F, 0.02f, 1, 0.5f, "", VO, nullptr},
    {1, "Push 1", "m_fPush1", F, 0, 1.5f, 1.35f, "", LIN, nullptr},
    {2, "Push 2", "m_fPush2", F, -5, 5, 5, "", LIN, nullptr},
    {3, "Push 3", "m_fPush3", F, -5, 6, 6, "", LIN, nullptr},
    {4, "Push 4", "m_fPush4", F, -5, 5, -1, "", LIN, nullptr},
    {5, "Push 5", "m_fPush5", F, -5, 5, -1, "", LIN, nullptr},
    {6, "Push 6", "m_fPush6", F, -5, 5, -1, "", LIN, nullptr},
    {7, "Push 7", "m_fPush7", F, -5, 5, -1, "", LIN, nullptr},
    {8, "Push 8", "m_fPush8", F, -5, 5, -1, "", LIN, nullptr},
    {9, "Tubes", "m_nTubes", I, 2, 3, 3, "", LIN, nullptr},
    {10, "Filter Gain", "m_fFiltGain", F, 0, 2, 1, "", LIN, nullptr},
    {11, "LPFs Cutoff", "m_fLPFsCut", F, 0, 1, 0.6f, "", LIN, nullptr},
    {12, "Volume", "m_fVolume", F, 0.05f, 1, 0.15f, "", VO, nullptr},
    {13, "TS Freq", "m_fTSFreq", F, 80, 3500, 420, "Hz", VO, nullptr},
    {14, "Q", "m_fQ", F, 0.05f, 1, 0.4f, "", LIN, nullptr},
    {15, "Tilt", "m_fTilt", F, -0.75f, 1, 0.2f, "", LIN, nullptr},
    {16, "MHP Freq", "m_fMHPFreq", F, 50, 350, 115, "Hz", LIN, nullptr},
    {17, "MHP Q", "m_fMHPQ", F, 0.05f, 1, 0.25f, "", LIN, nullptr},
    {18, "ByPassLPF45", "m_eByPass45", U, 0, 1, 0, "", LIN, "OFF,ON"},
    {19, "Pre Cutoff", "m_fPreCutoff", F, 0, 1, 0.45f, "", LIN, nullptr},
    {20, "Left Cab", "m_nLeftCab", I, 0, 7, 1, "", LIN, nullptr},
    {21, "Right Cab", "m_nRightCab", I, 0, 7, 1, "", LIN, nullptr},
    {22, "Bass", "m_fBass", F, 0.01f, 1, 0.5f, "", LIN, nullptr},
    {23, "Treble", "m_fTreble", F, 0.01f, 1, 0.5f, "", LIN, nullptr},
    {24, "Trim", "m_fTrim", F, 0.25f, 4, 1, "", VO, nullptr},
    {25, "Cab", "m_nCab", U, 0, 11, 0, "", LIN,
     "Cab1,Cab2,Cab3,Cab4,Cab5,Cab6,Cab7,Cab8,A1x12,C1x10,O1x10,S1x8"},
    {26, "Width", "m_fVolLR", F, 0, 1, 1, "", LIN, nullptr},
    {27, "Vol Lo", "m_fVolFB", F, 0, 1, 1, "", LIN, nullptr},
    {28, "Vol Hi", "m_fVolCF", F, 0, 1, 1, "", LIN, nullptr},
    {29, "FMV Bass", "m_nBass", I, 0, 10, 5, "", LIN, nullptr},
    {30, "FMV Treble", "m_nTreble", I, 0, 10, 5, "", LIN, nullptr},
    {31, "FMV Mids", "m_nMids", I, 0, 10, 5, "", LIN, nullptr},
    {32, "Mids", "m_fMids", F, 0.01f, 1, 0.5f, "", LIN, nullptr},
    {33, "SlopeShift", "m_fSlopeShift", F, 0.25f, 4, 1, "", VO, nullptr},
    {100, "Cab Vol L", "m_fCabVolL", F, 0, 3, 1, "", LIN, nullptr},
    {101, "Cab Vol R", "m_fCabVolR", F, 0, 3, 1, "", LIN, nullptr},
    {102, "TSModel", "m_fTSModel", U, 0, 14, 0, "", LIN,
     "Classic_M,Classic_F,Classic_J,Classic_V,Classic_B,M_JTM45,M_1962,Voigt_2012,Voigt_1940,F_"
     "BandMaster,Big_M,"
     "HiFi_Flat,HiFi_Scoop,HiFi_Hump,HiFi_Symmetric"},
    {103, "GuitarType", "m_fGuitarType", U, 0, 1, 0, "", LIN, "GUITAR,BASS"},
    {104, "Cab Sw", "m_eCabSw", U, 0, 1, 0, "", LIN, "OFF,ON"},
    {105, "OverDrive", "m_fOverdrive", F, 1, 2, 1, "", LIN, nullptr},
    {106, "StereoMono", "m_fStereoMono", U, 0, 1, 0, "", LIN, "Stereo,Mono"},
    {107, "LeftRight", "m_fLeftRight", U, 0, 1, 0, "", LIN, "Left,Right"},
    {108, "TSM2", "m_eTSM2", U, 0, 3, 0, "", LIN, "M,F,J,V"},
    {109, "GSModel", "m_fGSModel", U, 0, 6, 0, "", LIN,
     "MG_Bright,MG_Normal,HG_Bright,HG_Normal,UHG_Bright,UHG_Normal,LG"},
    {110, "Microphone", "m_uMicrophone", U, 0, 3, 0, "", LIN, "AKGP420,SM57,SM58,R122MKII"},
    {111, "MicDistance", "m_uMicDistance", U, 0, 2, 0, "", LIN, "Dist0,Dist1,Dist2"},
    {112, "MicPosition", "m_uMicPosition", U, 0, 2, 0, "", LIN, "Axis,OffL,OffR"},
    {113, "VintMod Sw", "m_uVintMod", U, 0, 1, 0, "", LIN, "OFF,ON"},
    {114, "PA Push", "m_fPAPush", F, 0.5f, 2, 1, "", LIN, nullptr},
    {115, "MicEnvironment", "m_uMicEnvironment", U, 0, 1, 0, "", LIN, "Stand,GRF"},
    {116, "Session", "m_uSession", U, 0, 1, 0, "", LIN, "Session1,Session2"},
};

struct MeterRow
{
	uint32_t id;
	const char* name;
	const char* variable;
};

const MeterRow kMeters[] = {
    {50, "InL", "m_fMeterValueINL"},
    {51, "OutL", "m_fMeterValueOUTL"},
    {52, "InR", "m_fMeterValueINR"},
    {53, "OutR", "m_fMeterValueOUTR"},
};

// Positions used below.
enum : uint32_t
{
	kGain = 0,
	kPush1 = 1,
	kVolume = 12,
	kBass = 22,
	kTreble = 23,
	kTrim = 24,
	kCab = 25,
	kMids = 32,
	kSlopeShift = 33,
	kTSModel = 36,
	kGuitarType = 37,
	kCabSw = 38,
	kGSModel = 43,
	kMicrophone = 44,
	kMicDistance = 45,
	kMicPosition = 46,
	kVintMod = 47,
	kPAPush = 48,
	kMicEnvironment = 49,
	kSession = 50,
};

// Counts the notifications the host layer's writes cause.
class CCountingAmp : public CDozizOvivEraZiza
{
public:
	bool controlChanged (uint32_t uId) override
	{
		++m_nNotifications;
		return CDozizOvivEraZiza::controlChanged (uId);
	}
	int m_nNotifications = 0;
};

class AmpControlTable : public testing::Test
{
protected:
	CDozizOvivEraZiza amp;

	const CEngineControl& at (uint32_t position) { return *amp.m_Controls.get (position); }

	// Applies preset slot k as the host layer does: the linear fraction of each cooked value.
	void applyPreset (int k)
	{
		for (uint32_t p = 0; p < amp.m_nControlCount; ++p)
		{
			const CEngineControl& c = at (p);
			if (c.uDataType == kDataTypeNone)
				continue;
			const float cooked = float (c.dPreset[k]);
			amp.setControlNormalized (p, (cooked - c.fMin) / (c.fMax - c.fMin), false);
		}
	}
};
} // namespace

TEST_F (AmpControlTable, UserControlsMatchTheTable)
{
	ASSERT_EQ (amp.m_Controls.count (), 55u);
	ASSERT_EQ (std::size (kRows), 51u);
	std::set<const void*> variables;
	for (uint32_t p = 0; p < std::size (kRows); ++p)
	{
		const Row& r = kRows[p];
		SCOPED_TRACE (r.name);
		const CEngineControl& c = at (p);
		EXPECT_EQ (c.uKind, 100u);
		EXPECT_EQ (c.uId, r.id);
		EXPECT_STREQ (c.pszName, r.name);
		EXPECT_STREQ (c.pszVariable, r.variable);
		EXPECT_EQ (c.uDataType, r.type);
		EXPECT_EQ (c.fMin, r.min);
		EXPECT_EQ (c.fMax, r.max);
		EXPECT_STREQ (c.pszUnits, r.units);
		EXPECT_EQ (c.bVoltOctaveTaper, r.voltOctave);
		EXPECT_FALSE (c.bLogTaper);
		EXPECT_STREQ (c.pszEnumList, r.type == U ? r.enumList : "SEL1,SEL2,SEL3");
		EXPECT_EQ (c.nIndex, int32_t (p));
		EXPECT_EQ (c.uPrecision, 2u);
		EXPECT_FALSE (c.bSmooth);
		EXPECT_EQ (c.fSmoothTimeMs, 100.0f);
		EXPECT_FALSE (c.bMidiLearn);
		EXPECT_EQ (c.uMidiStatus, 176u);
		EXPECT_EQ (c.uMidiController, 3u);
		EXPECT_EQ (c.pMeterVar, nullptr);

		// The default is in the bound variable and in the matching default field only.
		EXPECT_EQ (amp.getControlValue (p), r.def);
		EXPECT_EQ (c.fDefInt, r.type == I ? r.def : 0.0f);
		EXPECT_EQ (c.fDefFloat, r.type == F ? r.def : 0.0f);
		EXPECT_EQ (c.fDefUnsigned, r.type == U ? r.def : 0.0f);
		EXPECT_EQ (c.fDefDouble, 0.0f);

		// Exactly one pointer, of the row's type, and no two controls share a variable.
		const void* bound = r.type == I   ? static_cast<const void*> (c.pIntVar)
		                    : r.type == F ? static_cast<const void*> (c.pFloatVar)
		                                  : static_cast<const void*> (c.pUnsignedVar);
		EXPECT_NE (bound, nullptr);
		EXPECT_EQ (int (c.pIntVar != nullptr) + int (c.pFloatVar != nullptr) +
		               int (c.pUnsignedVar != nullptr) + int (c.pDoubleVar != nullptr),
		           1);
		EXPECT_TRUE (variables.insert (bound).second);
	}
}

TEST_F (AmpControlTable, MetersFollowTheControls)
{
	std::set<const float*> variables;
	for (uint32_t m = 0; m < std::size (kMeters); ++m)
	{
		const uint32_t p = 51 + m;
		SCOPED_TRACE (kMeters[m].name);
		const CEngineControl& c = at (p);
		EXPECT_EQ (c.uKind, 103u);
		EXPECT_EQ (c.uId, kMeters[m].id);
		EXPECT_STREQ (c.pszName, kMeters[m].name);
		EXPECT_STREQ (c.pszMeterVariable, kMeters[m].variable);
		EXPECT_EQ (c.uDataType, kDataTypeNone);
		EXPECT_EQ (c.fMin, 0.0f);
		EXPECT_EQ (c.fMax, 0.0f);
		EXPECT_EQ (c.uMeterMode, 2u);
		EXPECT_TRUE (c.bMeterLog);
		EXPECT_EQ (c.fMeterAttackMs, 10.0f);
		EXPECT_EQ (c.fMeterReleaseMs, 200.0f);
		EXPECT_EQ (c.nIndex, int32_t (p));
		ASSERT_NE (c.pMeterVar, nullptr);
		EXPECT_EQ (*c.pMeterVar, 0.0f);
		EXPECT_TRUE (variables.insert (c.pMeterVar).second);
		for (double v : c.dPreset)
			EXPECT_EQ (v, 0.0);
		EXPECT_EQ (amp.getControlValue (p), 0.0f);
	}
}

TEST_F (AmpControlTable, EndSettingsJoystickAndArrays)
{
	EXPECT_STREQ (amp.m_pszPlugInName, "FerrowindVThree");
	EXPECT_TRUE (amp.m_bHasEditor);
	EXPECT_FALSE (amp.m_bOutputOnly);
	EXPECT_FALSE (amp.m_bWantAllMidi);
	EXPECT_FALSE (amp.m_bProcessBuffers);
	EXPECT_EQ (amp.m_nOptions[kOptionKnobMode], 2);
	for (int k :
	     {kOptionAuxInput, kOptionUpdateQueues, kOptionQueueGranularity, kOptionInfiniteTail})
		EXPECT_EQ (amp.m_nOptions[k], 0);
	// The chain's true delay: four circuit filters of 127 samples and the 63-sample cabinet.
	EXPECT_EQ (amp.m_fOptions[kOptionLatency], 4 * 127 + 63.0f);
	EXPECT_EQ (amp.m_fOptions[kOptionTailMs], 500.0f);
	EXPECT_STREQ (amp.m_pszButtonName[0], "B1");
	EXPECT_STREQ (amp.m_pszButtonName[1], "B2");
	EXPECT_STREQ (amp.m_pszButtonName[2], "B3");

	const struct
	{
		const CEngineControl& axis;
		const char* name;
		uint32_t id, controller;
		int32_t index;
	} axes[] = {{amp.m_JoystickX, "MIDI JS X", 32773, 16, 55},
	            {amp.m_JoystickY, "MIDI JS Y", 32774, 17, 56}};
	for (const auto& a : axes)
	{
		SCOPED_TRACE (a.name);
		EXPECT_STREQ (a.axis.pszName, a.name);
		EXPECT_EQ (a.axis.uId, a.id);
		EXPECT_EQ (a.axis.uMidiController, a.controller);
		EXPECT_EQ (a.axis.uMidiStatus, 176u);
		EXPECT_FALSE (a.axis.bMidiLearn);
		EXPECT_EQ (a.axis.fAxisValue, 0.0f);
		EXPECT_TRUE (a.axis.bAxisRotated);
		EXPECT_EQ (a.axis.nIndex, a.index);
		EXPECT_FALSE (a.axis.bSmooth);
		EXPECT_EQ (a.axis.fSmoothTimeMs, 100.0f);
		for (double v : a.axis.dPreset)
			EXPECT_EQ (v, 0.0);
	}

	ASSERT_EQ (amp.m_nControlCount, 55u);
	ASSERT_TRUE (amp.m_ppControls);
	ASSERT_TRUE (amp.m_pExchange);
	for (uint32_t p = 0; p < 55; ++p)
	{
		EXPECT_EQ (amp.m_ppControls[p], amp.m_Controls.get (p));
		EXPECT_EQ (amp.m_pExchange[p].nIndex, int32_t (p));
		EXPECT_EQ (amp.m_pExchange[p].uId, amp.m_Controls.get (p)->uId);
		EXPECT_FALSE (amp.m_pExchange[p].bChanged);
	}
	EXPECT_EQ (amp.m_ppControls[55], nullptr);
	EXPECT_EQ (amp.m_ppControls[56], nullptr);
	EXPECT_EQ (amp.m_pExchange[56].uId, 0u);
}

TEST_F (AmpControlTable, SecondBuildChangesNothing)
{
	CEngineControl** pointers = amp.m_ppControls.get ();
	ControlExchangeEntry* exchange = amp.m_pExchange.get ();
	const CEngineControl* first = amp.m_Controls.get (0);
	amp.setControlCooked (kGain, 0.75f);
	EXPECT_TRUE (amp.buildControls ());
	EXPECT_EQ (amp.m_Controls.count (), 55u);
	EXPECT_EQ (amp.m_nControlCount, 55u);
	EXPECT_EQ (amp.m_ppControls.get (), pointers);
	EXPECT_EQ (amp.m_pExchange.get (), exchange);
	EXPECT_EQ (amp.m_Controls.get (0), first);
	EXPECT_EQ (amp.getControlValue (kGain), 0.75f) << "defaults are not written again";
}

TEST_F (AmpControlTable, PresetNames)
{
	const char* const names[] = {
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
	for (int k = 0; k < 13; ++k)
		EXPECT_STREQ (amp.m_pszPresetName[k], names[k]) << "slot " << k;
	for (int k = 13; k < 16; ++k)
		EXPECT_TRUE (amp.m_pszPresetName[k] == nullptr || amp.m_pszPresetName[k][0] == '\0')
		    << "slot " << k;
}

namespace {
struct PresetValue
{
	int slot;
	uint32_t position;
	double value;
};

// At least one knob and one selector value of every slot.
const PresetValue kPresetValues[] = {
    {0, kGain, 0.5},        {0, kVolume, 0.15},
    {0, kCab, 0},           {0, kTSModel, 0},
    {1, kGain, 0.312666},   {1, kTreble, 0.83165},
    {1, kCab, 10},          {1, kVintMod, 1},
    {1, kGSModel, 1},       {2, kVolume, 0.397116},
    {2, kBass, 0.80695},    {2, kTrim, 0.467546},
    {2, kMicDistance, 1},   {2, kMicPosition, 1},
    {2, kGSModel, 0},       {3, kGain, 0.097518},
    {3, kTreble, 0.81185},  {3, kTSModel, 7},
    {3, kCab, 8},           {4, kGain, 0.504272},
    {4, kTrim, 0.956238},   {4, kGuitarType, 1},
    {4, kTSModel, 0},       {5, kMids, 0.39605},
    {5, kPAPush, 2},        {5, kVolume, 0.238632},
    {5, kCab, 8},           {6, kMids, 0.7673},
    {6, kPAPush, 1.8175},   {6, kTSModel, 5},
    {6, kGSModel, 2},       {6, kMicrophone, 2},
    {6, kMicDistance, 2},   {7, kGain, 0.596206},
    {7, kMids, 0.72275},    {7, kTreble, 0.40595},
    {7, kCab, 10},          {7, kMicrophone, 2},
    {8, kGain, 0.062879},   {8, kMids, 0.0743},
    {8, kPAPush, 1.5325},   {8, kGSModel, 1},
    {9, kVolume, 0.512274}, {9, kTrim, 0.55912},
    {9, kCab, 9},           {9, kCabSw, 1},
    {9, kTSModel, 4},       {10, kGain, 0.999971},
    {10, kTrim, 1.0457},    {10, kSlopeShift, 1.788376},
    {10, kTSModel, 1},      {10, kGSModel, 2},
    {10, kVintMod, 1},      {11, kVolume, 0.447644},
    {11, kBass, 0.85645},   {11, kPAPush, 1.49},
    {11, kTSModel, 1},      {12, kVolume, 0.221411},
    {12, kBass, 0.3367},    {12, kMids, 0.30205},
    {12, kTreble, 0.1189},  {12, kPAPush, 1.595},
    {12, kTSModel, 5},      {12, kCab, 8},
};
} // namespace

TEST_F (AmpControlTable, PresetValues)
{
	for (const PresetValue& v : kPresetValues)
		EXPECT_EQ (at (v.position).dPreset[v.slot], v.value)
		    << "slot " << v.slot << " position " << v.position;

	for (uint32_t p = 0; p < 51; ++p)
	{
		const CEngineControl& c = at (p);
		for (int k = 13; k < 16; ++k)
			EXPECT_EQ (c.dPreset[k], 0.0) << "position " << p;
		// Slot 0 is the defaults.
		EXPECT_EQ (float (c.dPreset[0]), amp.getControlValue (p)) << "position " << p;
	}

	// Controls outside both preset tables hold their default everywhere.
	const uint32_t untouched[] = {kPush1, 9, 13, 26, 34, 39, 40, 41, kMicEnvironment, kSession};
	for (uint32_t p : untouched)
		for (int k = 0; k < 13; ++k)
			EXPECT_EQ (float (at (p).dPreset[k]), amp.getControlValue (p))
			    << "position " << p << " slot " << k;

	// Only preset 9 switches the cabinet off, only preset 4 is for bass.
	for (int k = 0; k < 13; ++k)
	{
		EXPECT_EQ (at (kCabSw).dPreset[k] != 0, k == 9);
		EXPECT_EQ (at (kGuitarType).dPreset[k] != 0, k == 4);
	}
}

TEST_F (AmpControlTable, ZeroSelectorsInPresetsAreNegativeZero)
{
	EXPECT_TRUE (std::signbit (at (kCab).dPreset[0]));
	EXPECT_TRUE (std::signbit (at (kTSModel).dPreset[4]));
	EXPECT_TRUE (std::signbit (at (kGuitarType).dPreset[1]));
	EXPECT_EQ (at (kTSModel).dPreset[4], 0.0);

	CCountingAmp counting;
	counting.setControlCooked (kTSModel, 9.0f);
	counting.setControlCooked (kGuitarType, 1.0f);
	counting.setControlCooked (kCab, -0.0f);
	const int before = counting.m_nNotifications;
	// Preset 4: TSModel -0.0 through the normalized path, as the host applies presets.
	const CEngineControl& ts = *counting.m_Controls.get (kTSModel);
	counting.setControlNormalized (kTSModel,
	                               (float (ts.dPreset[4]) - ts.fMin) / (ts.fMax - ts.fMin), false);
	counting.setControlCooked (kGuitarType,
	                           float (counting.m_Controls.get (kGuitarType)->dPreset[1]));
	EXPECT_EQ (counting.getControlValue (kTSModel), 0.0f);
	EXPECT_EQ (counting.getControlValue (kGuitarType), 0.0f);
	EXPECT_FALSE (std::signbit (counting.getControlValue (kTSModel)));
	EXPECT_EQ (counting.m_nNotifications, before + 2);
}

TEST_F (AmpControlTable, ApplyingEveryPresetSetsItsValues)
{
	for (int k = 0; k < 13; ++k)
	{
		applyPreset (k);
		for (uint32_t p = 0; p < 51; ++p)
		{
			const CEngineControl& c = at (p);
			const double expected =
			    c.uDataType == kDataTypeFloat ? c.dPreset[k] : std::floor (c.dPreset[k] + 0.5);
			EXPECT_NEAR (amp.getControlValue (p), expected, 1e-6)
			    << "slot " << k << " position " << p;
		}
	}
}

TEST_F (AmpControlTable, SelectorEdges)
{
	amp.setControlCooked (kCab, 11.0f);
	EXPECT_EQ (amp.getControlValue (kCab), 11.0f);
	amp.setControlNormalized (kTSModel, 1.0f, false);
	EXPECT_EQ (amp.getControlValue (kTSModel), 14.0f);
	amp.setControlNormalized (kTSModel, 2.0f / 14.0f, false);
	EXPECT_EQ (amp.getControlValue (kTSModel), 2.0f);
}

namespace {
struct CabinetCase
{
	float cab, microphone, environment, distance, position, session;
	int program;
};

// Recorded programs are 8 + mic + 4 env + 8 dist + 24 pos + 72 (cab - 8) + 288 session.
const CabinetCase kCabinetCases[] = {
    {0, 0, 0, 0, 0, 0, 0},
    {3, 3, 1, 2, 2, 1, 3},
    {7, 1, 0, 1, 0, 0, 7},
    {8, 0, 0, 0, 0, 0, 8},
    {11, 3, 1, 2, 2, 1, 583},
    {9, 2, 1, 1, 2, 0, 8 + 2 + 4 + 8 + 48 + 72},
    {10, 1, 0, 2, 1, 1, 8 + 1 + 16 + 24 + 144 + 288},
    {8, 3, 0, 0, 0, 0, 11},
    {11, 0, 0, 0, 0, 0, 8 + 216},
};
} // namespace

TEST_F (AmpControlTable, CabinetProgram)
{
	for (const CabinetCase& c : kCabinetCases)
	{
		amp.setControlCooked (kCab, c.cab);
		amp.setControlCooked (kMicrophone, c.microphone);
		amp.setControlCooked (kMicEnvironment, c.environment);
		amp.setControlCooked (kMicDistance, c.distance);
		amp.setControlCooked (kMicPosition, c.position);
		amp.setControlCooked (kSession, c.session);
		EXPECT_EQ (amp.cabinetProgram (), c.program) << "cab " << c.cab;
	}
}

TEST (EngineFactory, CreatesTheAmplifier)
{
	std::unique_ptr<CPlugIn> engine (createPlugIn ());
	ASSERT_NE (engine, nullptr);
	EXPECT_STREQ (engine->m_pszPlugInName, "FerrowindVThree");
	EXPECT_EQ (engine->m_Controls.count (), 55u);
	EXPECT_TRUE (engine->setUp ());
	engine->m_nSampleRate = 48000;
	EXPECT_TRUE (engine->prepare ());

	// The first frame is inside the chain's latency; the input meters show trim x 1.4 x input.
	const float in[2] = {0.5f, -0.5f};
	float out[2] = {1.0f, 1.0f};
	EXPECT_TRUE (engine->processFrame (in, out, 2, 2));
	EXPECT_EQ (out[0], 0.0f);
	EXPECT_EQ (out[1], 0.0f);
	EXPECT_FLOAT_EQ (*engine->m_Controls.get (51)->pMeterVar, 0.7f);
	EXPECT_FLOAT_EQ (*engine->m_Controls.get (53)->pMeterVar, -0.7f);
	float mono[2] = {1.0f, 7.0f};
	EXPECT_TRUE (engine->processFrame (in, mono, 1, 1));
	EXPECT_EQ (mono[0], 0.0f);
	EXPECT_EQ (mono[1], 7.0f);
}

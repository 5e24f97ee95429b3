/*
 * Checks the amplifier engine CDozizOvivEraZiza against the shared table in AmpTable.h: the 51
 * user controls, the meters after them, the joystick axes, the end settings, and the pointer and
 * exchange arrays built over the controls. Preset slots are read from each control's dPreset and
 * applied the way the host layer applies them, through setControlNormalized with the linear
 * fraction of the cooked value. A subclass counts controlChanged calls so the tests can see which
 * writes notify. Further tests trace cabinetProgram's arithmetic over six controls, and follow the
 * factory's engine through setUp, prepare and one processed frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/CDozizOvivEraZiza.h"
#include "engine/EngineFactory.h"
#include "engine/ParameterIds.h"
#include "tests/common/AmpTable.h"

using namespace Ferrowind::Engine;

namespace {
using namespace Ferrowind::Test;

// Maps a table row's type to the engine's data-type constant. A value outside the three
// enumerators falls out of the switch to kDataTypeNone.
uint32_t dataType (ControlType type)
{
	switch (type)
	{
		case ControlType::Int: return kDataTypeInt;
		case ControlType::Float: return kDataTypeFloat;
		case ControlType::Unsigned: return kDataTypeUnsigned;
	}
	return kDataTypeNone;
}

// Positions used below.
constexpr uint32_t kGain = positionOf ("Gain");
constexpr uint32_t kCab = positionOf ("Cab");
constexpr uint32_t kTSModel = positionOf ("TSModel");
constexpr uint32_t kGuitarType = positionOf ("GuitarType");
constexpr uint32_t kCabSw = positionOf ("Cab Sw");
constexpr uint32_t kMicrophone = positionOf ("Microphone");
constexpr uint32_t kMicDistance = positionOf ("MicDistance");
constexpr uint32_t kMicPosition = positionOf ("MicPosition");
constexpr uint32_t kMicEnvironment = positionOf ("MicEnvironment");
constexpr uint32_t kSession = positionOf ("Session");

// Counts the notifications the host layer's writes cause.
class CCountingAmp : public CDozizOvivEraZiza
{
public:
	// Counts every call, whether or not the base then reports a change, and passes the base's
	// result back unchanged.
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
	// Each test gets a freshly built amplifier holding its defaults.
	CDozizOvivEraZiza amp;

	// Dereferences without a check, so position must be below the control count of 55.
	const CEngineControl& at (uint32_t position) { return *amp.m_Controls.get (position); }

	// Applies preset slot k as the host layer does: the linear fraction of each cooked value.
	void applyPreset (int k)
	{
		for (uint32_t p = 0; p < amp.m_nControlCount; ++p)
		{
			const CEngineControl& c = at (p);
			// Meter controls have no data type, and their range is 0 to 0, so they are skipped;
			// the division below would be zero over zero for them.
			if (c.uDataType == kDataTypeNone)
				continue;
			const float cooked = float (c.dPreset[k]);
			// For example, TSModel spans 0 to 14, so a cooked 2 becomes 2 / 14 here, and the
			// engine maps it back to exactly 2.
			amp.setControlNormalized (p, (cooked - c.fMin) / (c.fMax - c.fMin), false);
		}
	}
};
} // namespace

TEST_F (AmpControlTable, UserControlsMatchTheTable)
{
	// 55 engine controls against 51 table rows: the meters make up the difference.
	ASSERT_EQ (amp.m_Controls.count (), 55u);
	ASSERT_EQ (std::size (kControls), 51u);
	std::set<const void*> variables;
	for (uint32_t p = 0; p < kControlCount; ++p)
	{
		const ControlRow& r = kControls[p];
		SCOPED_TRACE (r.name);
		const CEngineControl& c = at (p);
		const uint32_t type = dataType (r.type);
		EXPECT_EQ (c.uKind, 100u);
		EXPECT_EQ (c.uId, r.id);
		EXPECT_STREQ (c.pszName, r.name);
		EXPECT_STREQ (c.pszVariable, r.variable);
		EXPECT_EQ (c.uDataType, type);
		EXPECT_EQ (c.fMin, r.min);
		EXPECT_EQ (c.fMax, r.max);
		EXPECT_STREQ (c.pszUnits, r.units);
		EXPECT_EQ (c.bVoltOctaveTaper, r.taper == Taper::VoltOctave);
		EXPECT_FALSE (c.bLogTaper);
		// Only unsigned selectors carry the table's list. Every other control keeps the same
		// three-entry placeholder list.
		EXPECT_STREQ (c.pszEnumList, type == kDataTypeUnsigned ? r.enumList : "SEL1,SEL2,SEL3");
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
		EXPECT_EQ (c.fDefInt, type == kDataTypeInt ? r.def : 0.0f);
		EXPECT_EQ (c.fDefFloat, type == kDataTypeFloat ? r.def : 0.0f);
		EXPECT_EQ (c.fDefUnsigned, type == kDataTypeUnsigned ? r.def : 0.0f);
		EXPECT_EQ (c.fDefDouble, 0.0f);

		// Exactly one pointer, of the row's type, and no two controls share a variable.
		const void* bound = type == kDataTypeInt     ? static_cast<const void*> (c.pIntVar)
		                    : type == kDataTypeFloat ? static_cast<const void*> (c.pFloatVar)
		                                             : static_cast<const void*> (c.pUnsignedVar);
		EXPECT_NE (bound, nullptr);
		EXPECT_EQ (int (c.pIntVar != nullptr) + int (c.pFloatVar != nullptr) +
		               int (c.pUnsignedVar != nullptr) + int (c.pDoubleVar != nullptr),
		           1);
		// insert returns false for an address already seen, so any variable shared between
		// controls fails here.
		EXPECT_TRUE (variables.insert (bound).second);
	}
}

TEST_F (AmpControlTable, MetersFollowTheControls)
{
	std::set<const float*> variables;
	for (uint32_t m = 0; m < std::size (kMeters); ++m)
	{
		// Meters sit directly after the user controls, at kControlCount + m.
		const uint32_t p = kControlCount + m;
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
		// ASSERT ends this iteration before the dereference below when no meter variable is bound.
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
	} axes[] = {{amp.m_JoystickX, "MIDI JS X", Ferrowind::ParamId::kJoystickX, 16, 55},
	            {amp.m_JoystickY, "MIDI JS Y", Ferrowind::ParamId::kJoystickY, 17, 56}};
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

	// m_ppControls holds exactly the m_Controls pointers in order. Each exchange entry mirrors its
	// control's index and id and starts out unchanged.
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
	// The arrays run past the 55 controls: pointer slots 55 and 56 are null, and the exchange
	// entry at 56 has uId 0.
	EXPECT_EQ (amp.m_ppControls[55], nullptr);
	EXPECT_EQ (amp.m_ppControls[56], nullptr);
	EXPECT_EQ (amp.m_pExchange[56].uId, 0u);
}

TEST_F (AmpControlTable, SecondBuildChangesNothing)
{
	CEngineControl** pointers = amp.m_ppControls.get ();
	ControlExchangeEntry* exchange = amp.m_pExchange.get ();
	const CEngineControl* first = amp.m_Controls.get (0);
	// Gain is moved off its default first, so a second buildControls that rewrote defaults would
	// be caught. The saved array pointers catch any reallocation.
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
	for (int k = 0; k < kPresetCount; ++k)
		EXPECT_STREQ (amp.m_pszPresetName[k], kPresetNames[k]) << "slot " << k;
	// Slots from kPresetCount up to 16 are unused and may be null or empty.
	for (int k = kPresetCount; k < 16; ++k)
		EXPECT_TRUE (amp.m_pszPresetName[k] == nullptr || amp.m_pszPresetName[k][0] == '\0')
		    << "slot " << k;
}

TEST_F (AmpControlTable, PresetValues)
{
	for (uint32_t p = 0; p < kControlCount; ++p)
	{
		const ControlRow& r = kControls[p];
		SCOPED_TRACE (r.name);
		const CEngineControl& c = at (p);
		for (int k = 0; k < kPresetCount; ++k)
		{
			// presetValue gives an empty optional for a control that no preset table names.
			if (const auto value = presetValue (k, r.name))
				EXPECT_EQ (c.dPreset[k], *value) << "slot " << k;
			else // outside both preset tables: the default everywhere
				EXPECT_EQ (float (c.dPreset[k]), r.def) << "slot " << k;
		}
		for (int k = kPresetCount; k < 16; ++k)
			EXPECT_EQ (c.dPreset[k], 0.0) << "slot " << k;
		// Slot 0 is the defaults.
		EXPECT_EQ (float (c.dPreset[0]), amp.getControlValue (p));
	}

	// Only preset 9 switches the cabinet off, only preset 4 is for bass.
	for (int k = 0; k < kPresetCount; ++k)
	{
		EXPECT_EQ (at (kCabSw).dPreset[k] != 0, k == 9);
		EXPECT_EQ (at (kGuitarType).dPreset[k] != 0, k == 4);
	}
}

TEST_F (AmpControlTable, ZeroSelectorsInPresetsAreNegativeZero)
{
	// These preset zeros are stored as -0.0: signbit is set, yet they compare equal to 0.0.
	EXPECT_TRUE (std::signbit (at (kCab).dPreset[0]));
	EXPECT_TRUE (std::signbit (at (kTSModel).dPreset[4]));
	EXPECT_TRUE (std::signbit (at (kGuitarType).dPreset[1]));
	EXPECT_EQ (at (kTSModel).dPreset[4], 0.0);

	CCountingAmp counting;
	counting.setControlCooked (kTSModel, 9.0f);
	counting.setControlCooked (kGuitarType, 1.0f);
	counting.setControlCooked (kCab, -0.0f);
	// Taken after the setup writes, so only the two preset writes below are counted.
	const int before = counting.m_nNotifications;
	// Preset 4: TSModel -0.0 through the normalized path, as the host applies presets.
	const CEngineControl& ts = *counting.m_Controls.get (kTSModel);
	// The normalized value carries the preset's negative zero into the engine. The engine stores
	// it as +0.0 and notifies once, since 9 becomes 0.
	counting.setControlNormalized (kTSModel,
	                               (float (ts.dPreset[4]) - ts.fMin) / (ts.fMax - ts.fMin), false);
	// GuitarType goes from 1 to the preset's -0.0 through the cooked path, which gives the second
	// notification.
	counting.setControlCooked (kGuitarType,
	                           float (counting.m_Controls.get (kGuitarType)->dPreset[1]));
	EXPECT_EQ (counting.getControlValue (kTSModel), 0.0f);
	EXPECT_EQ (counting.getControlValue (kGuitarType), 0.0f);
	EXPECT_FALSE (std::signbit (counting.getControlValue (kTSModel)));
	EXPECT_EQ (counting.m_nNotifications, before + 2);
}

TEST_F (AmpControlTable, ApplyingEveryPresetSetsItsValues)
{
	for (int k = 0; k < kPresetCount; ++k)
	{
		applyPreset (k);
		for (uint32_t p = 0; p < kControlCount; ++p)
		{
			const CEngineControl& c = at (p);
			// Non-float controls are rounded to nearest, so a preset 2.6 would read back as 3.
			// Float ones come back within 1e-6 after the normalize round trip.
			const double expected =
			    c.uDataType == kDataTypeFloat ? c.dPreset[k] : std::floor (c.dPreset[k] + 0.5);
			EXPECT_NEAR (amp.getControlValue (p), expected, 1e-6)
			    << "slot " << k << " position " << p;
		}
	}
}

TEST_F (AmpControlTable, SelectorEdges)
{
	// 11 is accepted for Cab as is. For TSModel, normalized 1 maps to the top value 14, and 2 / 14
	// lands exactly on 2.
	amp.setControlCooked (kCab, 11.0f);
	EXPECT_EQ (amp.getControlValue (kCab), 11.0f);
	amp.setControlNormalized (kTSModel, 1.0f, false);
	EXPECT_EQ (amp.getControlValue (kTSModel), 14.0f);
	amp.setControlNormalized (kTSModel, 2.0f / 14.0f, false);
	EXPECT_EQ (amp.getControlValue (kTSModel), 2.0f);
}

namespace {
// One setting of the six controls that cabinetProgram reads, with the program it must yield.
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
		// Every case sets all six controls, so no value carries over from the previous case. Below
		// cab 8 the program is the cab alone, so 3 gives 3 whatever the mic settings. For cab 11,
		// mic 3, env 1, dist 2, pos 2 and session 1, the program is 8 + 3 + 4 + 16 + 48 + 216 +
		// 288 = 583.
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
	// The engine returned by createPlugIn is owned here by unique_ptr and deleted through its
	// CPlugIn pointer.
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
	// 0.5 x 1.4 = 0.7 and -0.5 x 1.4 = -0.7, with the default trim contributing a factor of 1.
	EXPECT_FLOAT_EQ (*engine->m_Controls.get (positionOf ("InL"))->pMeterVar, 0.7f);
	EXPECT_FLOAT_EQ (*engine->m_Controls.get (positionOf ("InR"))->pMeterVar, -0.7f);
	float mono[2] = {1.0f, 7.0f};
	// Called with counts of 1, only mono[0] is written. mono[1] keeping its 7 shows that nothing
	// past the first channel is touched.
	EXPECT_TRUE (engine->processFrame (in, mono, 1, 1));
	EXPECT_EQ (mono[0], 0.0f);
	EXPECT_EQ (mono[1], 7.0f);
}

/*
 * Tests the engine's control model through a small CPlugIn subclass. Its controls are bound to its
 * own public fields, and its overrides count change notifications by id and record the last
 * joystick mix. Table-driven cases write each data type twice, through setControlNormalized or
 * setControlCooked, then check the bound variable, getControlValue and the notification count. The
 * other tests cover the smoother, which moves only inside smoothControls and is seeded by prepare,
 * along with the joystick mixer, control record copies, the control list, host exchange messages
 * and the inert linked-control and GUI hooks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>
#include <string>

#include "engine/CPlugIn.h"

using namespace Ferrowind::Engine;

namespace {
// A small engine whose controls cover every data type; it counts notifications.
class CTestEngine : public CPlugIn
{
public:
	// Each position is also the control's index, and a user control's id is 100 plus its position.
	// The tests use kCount as an invalid position base and as the joystick entry's index in
	// exchange arrays.
	enum Position : uint32_t
	{
		kInt23,      // int 2..3
		kIntSigned,  // int -5..5
		kUnsigned11, // unsigned 0..11
		kFloat,      // float 0..1
		kSmoothed,   // float 0..1, smoothed over 1 ms
		kDouble,     // double -1..1
		kMeter,
		kCount
	};

	CTestEngine () { buildControls (); }

	// The count check turns a second call into a no-op, so controls are never appended twice. add
	// derives both id and index from the current count, so these calls must stay in Position order
	// or notifications() would read the wrong ids. The meter is built by hand with no data type or
	// range, and finishControls runs once, after every control is in the list.
	bool buildControls () override
	{
		if (m_Controls.count () > 0)
			return true;
		add (kDataTypeInt, 2, 3, [&] (CEngineControl& c) { c.pIntVar = &m_nInt23; });
		add (kDataTypeInt, -5, 5, [&] (CEngineControl& c) { c.pIntVar = &m_nIntSigned; });
		add (kDataTypeUnsigned, 0, 11, [&] (CEngineControl& c) { c.pUnsignedVar = &m_uUnsigned; });
		add (kDataTypeFloat, 0, 1, [&] (CEngineControl& c) { c.pFloatVar = &m_fFloat; });
		add (kDataTypeFloat, 0, 1, [&] (CEngineControl& c) {
			c.pFloatVar = &m_fSmoothed;
			c.bSmooth = true;
			c.fSmoothTimeMs = 1.0f;
		});
		add (kDataTypeDouble, -1, 1, [&] (CEngineControl& c) { c.pDoubleVar = &m_dDouble; });
		CEngineControl meter;
		meter.uKind = kControlKindMeter;
		meter.uId = 100 + kMeter;
		meter.pMeterVar = &m_fMeter;
		meter.nIndex = kMeter;
		m_Controls.append (meter);
		finishControls ();
		return true;
	}

	bool controlChanged (uint32_t uId) override
	{
		++m_Notifications[uId];
		return true;
	}

	bool joystickChanged (float a, float b, float c, float d, float ac, float bd) override
	{
		m_LastMix = {a, b, c, d, ac, bd};
		++m_nMixCount;
		return true;
	}

	// operator[] inserts a zero entry, so a position that was never notified reads as 0.
	int notifications (Position p) { return m_Notifications[100 + p]; }

	int m_nInt23 = 2;
	int m_nIntSigned = 0;
	uint32_t m_uUnsigned = 0;
	float m_fFloat = 0.0f;
	float m_fSmoothed = 0.0f;
	double m_dDouble = 0.0;
	float m_fMeter = 0.0f;
	std::map<uint32_t, int> m_Notifications;
	JoystickMix m_LastMix;
	int m_nMixCount = 0;

private:
	// The n-th call gets id 100 + n and index n. bind sets the backing pointer and any smoothing
	// settings before the record is appended.
	template <typename Bind>
	void add (uint32_t uType, float fMin, float fMax, Bind bind)
	{
		CEngineControl c;
		c.uKind = kControlKindUser;
		c.uId = 100 + m_Controls.count ();
		c.uDataType = uType;
		c.fMin = fMin;
		c.fMax = fMax;
		c.nIndex = int32_t (m_Controls.count ());
		bind (c);
		m_Controls.append (c);
	}
};

// kSmoothed and kMeter fall to the default and return NaN, so the storage table never targets
// them.
double storedValue (const CTestEngine& e, CTestEngine::Position p)
{
	switch (p)
	{
		case CTestEngine::kInt23: return e.m_nInt23;
		case CTestEngine::kIntSigned: return e.m_nIntSigned;
		case CTestEngine::kUnsigned11: return e.m_uUnsigned;
		case CTestEngine::kFloat: return e.m_fFloat;
		case CTestEngine::kDouble: return e.m_dDouble;
		default: return std::nan ("");
	}
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN ();

// Two writes per row separate types that notify on every write (int, float, double) from unsigned,
// which the table expects to notify only when the stored index changes.
struct StoreCase
{
	const char* what;
	CTestEngine::Position position;
	bool normalized; // setControlNormalized, else setControlCooked
	float value;
	double initial;
	double expected;
	int notificationsAfterTwoWrites;
};

const StoreCase kStoreCases[] = {
    {"unsigned 0..11, v 0.5 rounds half up", CTestEngine::kUnsigned11, true, 0.5f, 0, 6, 1},
    {"unsigned 0..11, v 0.04 rounds down", CTestEngine::kUnsigned11, true, 0.04f, 5, 0, 1},
    {"unsigned, same index again is silent", CTestEngine::kUnsigned11, true, 0.0f, 0, 0, 0},
    {"unsigned cooked 3.5 rounds half up", CTestEngine::kUnsigned11, false, 3.5f, 0, 4, 1},
    {"unsigned cooked 3.49 rounds down", CTestEngine::kUnsigned11, false, 3.49f, 0, 3, 1},
    {"unsigned cooked just below one half", CTestEngine::kUnsigned11, false, 0.49999997f, 5, 0, 1},
    {"unsigned cooked negative zero", CTestEngine::kUnsigned11, false, -0.0f, 7, 0, 1},
    {"int cooked 2.9 truncates", CTestEngine::kInt23, false, 2.9f, 3, 2, 2},
    {"int 2..3, v 0.6 rounds to 3", CTestEngine::kInt23, true, 0.6f, 2, 3, 2},
    {"int 2..3, v 0.4 rounds to 2", CTestEngine::kInt23, true, 0.4f, 3, 2, 2},
    {"int cooked -2.9 truncates toward zero", CTestEngine::kIntSigned, false, -2.9f, 0, -2, 2},
    {"int -5..5, c -2.5 rounds half up", CTestEngine::kIntSigned, true, 0.25f, 0, -2, 2},
    {"int -5..5, c -2.6 rounds to -3", CTestEngine::kIntSigned, true, 0.24f, 0, -3, 2},
    {"float notifies every write", CTestEngine::kFloat, true, 0.25f, 0, 0.25, 2},
    {"float cooked", CTestEngine::kFloat, false, 0.75f, 0, 0.75, 2},
    {"double -1..1, v 0.75", CTestEngine::kDouble, true, 0.75f, 0, 0.5, 2},
    // Out-of-range and non-numeric input never leaves the control's range.
    {"unsigned cooked past max clamps", CTestEngine::kUnsigned11, false, 20.0f, 0, 11, 1},
    {"unsigned cooked negative clamps", CTestEngine::kUnsigned11, false, -3.0f, 5, 0, 1},
    {"unsigned normalized 1e9 clamps", CTestEngine::kUnsigned11, true, 1e9f, 0, 11, 1},
    {"int cooked huge clamps", CTestEngine::kInt23, false, 1e30f, 2, 3, 2},
    {"float cooked past max clamps", CTestEngine::kFloat, false, 7.0f, 0, 1, 2},
    {"float NaN is ignored", CTestEngine::kFloat, false, kNaN, 0.5, 0.5, 0},
    {"unsigned NaN is ignored", CTestEngine::kUnsigned11, true, kNaN, 4, 4, 0},
};

// The int and uint32_t conversions truncate, which is exact for the table's whole-number initials.
void setInitial (CTestEngine& e, CTestEngine::Position p, double v)
{
	switch (p)
	{
		case CTestEngine::kInt23: e.m_nInt23 = int (v); break;
		case CTestEngine::kIntSigned: e.m_nIntSigned = int (v); break;
		case CTestEngine::kUnsigned11: e.m_uUnsigned = uint32_t (v); break;
		case CTestEngine::kFloat: e.m_fFloat = float (v); break;
		case CTestEngine::kDouble: e.m_dDouble = v; break;
		default: break;
	}
}
} // namespace

// A fresh engine per row keeps notification counts from carrying over.
TEST (ControlModel, StorageRulesByDataType)
{
	for (const StoreCase& c : kStoreCases)
	{
		SCOPED_TRACE (c.what);
		CTestEngine e;
		setInitial (e, c.position, c.initial);
		for (int i = 0; i < 2; ++i)
		{
			if (c.normalized)
				e.setControlNormalized (c.position, c.value, false);
			else
				e.setControlCooked (c.position, c.value);
		}
		EXPECT_DOUBLE_EQ (storedValue (e, c.position), c.expected);
		EXPECT_FLOAT_EQ (e.getControlValue (c.position), float (c.expected));
		EXPECT_EQ (e.notifications (c.position), c.notificationsAfterTwoWrites);
	}
}

// The meter variable holds 0.7, yet getControlValue reports 0, just as it does past the end. None
// of these writes, including the immediate one, may notify.
TEST (ControlModel, MetersAndBadPositionsAreIgnored)
{
	CTestEngine e;
	e.m_fMeter = 0.7f;
	e.setControlNormalized (CTestEngine::kMeter, 1.0f, true);
	e.setControlCooked (CTestEngine::kMeter, 1.0f);
	e.setControlCooked (CTestEngine::kCount + 5, 1.0f);
	e.setControlNormalized (0xFFFFFFFFu, 1.0f, false);
	EXPECT_EQ (e.getControlValue (CTestEngine::kMeter), 0.0f);
	EXPECT_EQ (e.getControlValue (CTestEngine::kCount + 1), 0.0f);
	EXPECT_TRUE (e.m_Notifications.empty ());
}

TEST (ControlModel, SmoothedFloatFollowsItsTarget)
{
	CTestEngine e;
	e.m_nSampleRate = 1000; // 1 ms at 1 kHz: one sample per time constant
	e.prepare ();
	// With a one-sample time constant, a = exp(−2π) ≈ 0.0019, so one step moves from 0 to about
	// 0.998.
	const float a = std::exp (-2.0f * std::numbers::pi_v<float> / 1.0f);
	const float b = 1.0f - a;

	// This write only sets the target, yet it already notifies once.
	e.setControlNormalized (CTestEngine::kSmoothed, 1.0f, false);
	EXPECT_EQ (e.m_fSmoothed, 0.0f) << "a smoothed control moves only in smoothControls";
	EXPECT_EQ (e.notifications (CTestEngine::kSmoothed), 1);

	e.smoothControls ();
	EXPECT_FLOAT_EQ (e.m_fSmoothed, 1.0f * b + 0.0f * a);
	EXPECT_EQ (e.notifications (CTestEngine::kSmoothed), 2);

	// The cap of 1000 steps turns a smoother that never lands exactly on its target into a failure
	// instead of a hang.
	int nSteps = 0;
	while (e.m_fSmoothed != 1.0f && nSteps < 1000)
	{
		e.smoothControls ();
		++nSteps;
	}
	ASSERT_EQ (e.m_fSmoothed, 1.0f);
	// Once settled, further steps keep the target exactly and stay silent.
	const int nSettled = e.notifications (CTestEngine::kSmoothed);
	for (int i = 0; i < 5; ++i)
		e.smoothControls ();
	EXPECT_EQ (e.m_fSmoothed, 1.0f);
	// At most one further notification is allowed in these five steps, and after them a step must
	// be silent.
	EXPECT_LE (e.notifications (CTestEngine::kSmoothed), nSettled + 1);
	const int nQuiet = e.notifications (CTestEngine::kSmoothed);
	e.smoothControls ();
	EXPECT_EQ (e.notifications (CTestEngine::kSmoothed), nQuiet);

	// Immediate writes bypass the smoother; cooked writes always go through it.
	e.setControlNormalized (CTestEngine::kSmoothed, 0.25f, true);
	EXPECT_EQ (e.m_fSmoothed, 0.25f);
	e.setControlCooked (CTestEngine::kSmoothed, 0.5f);
	EXPECT_EQ (e.m_fSmoothed, 0.25f);
	e.smoothControls ();
	EXPECT_GT (e.m_fSmoothed, 0.25f);
}

// Activation starts a smoother at rest at the value last written to it: a state loaded while
// inactive, or a ramp cut short by a deactivation, is not lost.
TEST (ControlModel, ActivationKeepsTheValueLastWrittenToASmoother)
{
	// The cases vary whether the smoother was prepared and stepped before the write and whether
	// the write is normalized or cooked.
	const struct
	{
		bool preparedBefore;
		bool normalized;
		float written;
	} cases[] = {
	    {false, false, 0.8f}, {false, true, 0.3f}, {true, false, 0.8f}, {true, true, 0.0f}};
	for (const auto& c : cases)
	{
		CTestEngine e;
		e.m_fSmoothed = 0.5f;
		e.m_nSampleRate = 48000;
		if (c.preparedBefore)
		{
			e.prepare ();
			e.smoothControls ();
		}
		if (c.normalized)
			e.setControlNormalized (CTestEngine::kSmoothed, c.written, false);
		else
			e.setControlCooked (CTestEngine::kSmoothed, c.written);
		// Before activation the variable keeps 0.5, while getControlTarget already reports the
		// write.
		EXPECT_EQ (e.getControlValue (CTestEngine::kSmoothed), 0.5f);
		EXPECT_EQ (e.getControlTarget (CTestEngine::kSmoothed), c.written);
		const int before = e.notifications (CTestEngine::kSmoothed);
		// prepare snaps the variable to the target with exactly one notification, and the next
		// step keeps it there.
		e.prepare ();
		EXPECT_EQ (e.m_fSmoothed, c.written) << c.preparedBefore << c.normalized;
		EXPECT_EQ (e.notifications (CTestEngine::kSmoothed), before + 1);
		e.smoothControls ();
		EXPECT_EQ (e.m_fSmoothed, c.written);
		EXPECT_EQ (e.getControlTarget (CTestEngine::kSmoothed), c.written);
	}
	// Unsmoothed controls store their value at once.
	CTestEngine e;
	e.setControlCooked (CTestEngine::kFloat, 0.25f);
	EXPECT_EQ (e.getControlTarget (CTestEngine::kFloat), 0.25f);
}

TEST (ControlModel, PrepareStartsSmootherAtCurrentValue)
{
	CTestEngine e;
	e.m_fSmoothed = 0.5f;
	e.m_nSampleRate = 48000;
	e.prepare ();
	const CEngineControl& c = *e.m_ppControls[CTestEngine::kSmoothed];
	// The expected coefficient is a = exp(−2π / samples per time constant). At 48000 Hz and 1 ms
	// that is 48 samples, so a ≈ 0.877 and b = 1 − a. The double copy must equal a widened.
	const float a = std::exp (-2.0f * std::numbers::pi_v<float> / (48000.0f * 1.0f * 0.001f));
	EXPECT_FLOAT_EQ (c.fSmoothA, a);
	EXPECT_FLOAT_EQ (c.fSmoothB, 1.0f - a);
	EXPECT_DOUBLE_EQ (c.dSmoothA, double (a));
	// State and target both start at the current 0.5, so the first step has nothing to move.
	EXPECT_EQ (c.fSmoothState, 0.5f);
	EXPECT_EQ (c.fSmoothTarget, 0.5f);
	// Unsmoothed controls keep a cleared smoother.
	EXPECT_EQ (e.m_ppControls[CTestEngine::kFloat]->fSmoothA, 0.0f);
	// With nothing to do, a step leaves the value where it is.
	e.smoothControls ();
	EXPECT_FLOAT_EQ (e.m_fSmoothed, 0.5f);
}

namespace {
struct MixCase
{
	double x, y;
	bool rotated;
	double a, b, c, d, ac, bd;
};

// Expected values worked from the mixing formula by hand: u, w in 0..254, centre 127.
const MixCase kMixCases[] = {
    {0, 0, false, 0.25, 0.25, 0.25, 0.25, 0.5, 0.5},
    {0, 0, true, 0.25, 0.25, 0.25, 0.25, 0.5, 0.5},
    // rotated: u = 254, w = 0
    {1, 0, true, 0, 0, 1, 255.0 / 645 / 100, 1, 0.5},
    // u = 254, w = 127; A negative before clamping
    {1, 0, false, 0, 254.0 * 127 / 645 / 100, 128.0 * 254 / 645 / 100, 1.0 * 128 / 645 / 100,
     (1 / 1.41421356 / 1.41421356 + 1) * 0.5, (1 / 1.41421356 / 1.41421356 + 1) * 0.5},
    // u = w = 190.5
    {0.5, 0.5, false, (100 - 190.5 * 190.5 / 645 - 64.5 * 190.5 / 645 - 64.5 * 64.5 / 645) / 100,
     190.5 * 190.5 / 645 / 100, 64.5 * 190.5 / 645 / 100, 64.5 * 64.5 / 645 / 100, 0.5,
     (1 / 1.41421356 / 1.41421356 + 1) * 0.5},
    // u = w = 0: D clamps to 1
    {-1, -1, false, 0, 0, 0, 1, 0.5, (-2 / 1.41421356 / 1.41421356 + 1) * 0.5},
};
} // namespace

TEST (ControlModel, JoystickMix)
{
	for (const MixCase& m : kMixCases)
	{
		SCOPED_TRACE (testing::Message ()
		              << "x " << m.x << " y " << m.y << " rotated " << m.rotated);
		// The mix is static, so it is checked without an engine, to 1e-6 against double
		// expectations.
		const JoystickMix mix = CPlugIn::computeJoystickMix (m.x, m.y, m.rotated);
		EXPECT_NEAR (mix.fA, m.a, 1e-6);
		EXPECT_NEAR (mix.fB, m.b, 1e-6);
		EXPECT_NEAR (mix.fC, m.c, 1e-6);
		EXPECT_NEAR (mix.fD, m.d, 1e-6);
		EXPECT_NEAR (mix.fACMix, m.ac, 1e-6);
		EXPECT_NEAR (mix.fBDMix, m.bd, 1e-6);
	}
}

TEST (ControlModel, JoystickSettersSendTheMixWithTheXAxisFlag)
{
	CTestEngine e;
	// This one mix matches the rotated x = 1, y = 0 row of the mix table.
	e.setJoystickX (1.0f, true);
	EXPECT_EQ (e.m_nMixCount, 1);
	EXPECT_NEAR (e.m_LastMix.fC, 1.0, 1e-6);
	EXPECT_NEAR (e.m_LastMix.fD, 255.0 / 645 / 100, 1e-6);

	// Y's own flag is stored but the mix follows the X axis's flag (rotated here).
	e.setJoystickY (0.0f, false);
	EXPECT_EQ (e.m_nMixCount, 2);
	EXPECT_NEAR (e.m_LastMix.fACMix, 1.0, 1e-6);
	EXPECT_NEAR (e.m_LastMix.fC, 1.0, 1e-6);

	float x = 0, y = 0;
	e.setJoystickY (-0.5f, true);
	e.getJoystickXY (x, y);
	EXPECT_EQ (x, 1.0f);
	EXPECT_EQ (y, -0.5f);

	e.setJoystickX (std::numeric_limits<float>::infinity (), true);
	e.getJoystickXY (x, y);
	EXPECT_EQ (x, 1.0f) << "a non-finite axis value is ignored";
}

TEST (ControlModel, RecordCopyOwnsItsTextsAndDropsSmootherState)
{
	// The 2000-character name overflows the copy's buffer, so only its first 1023 characters
	// survive.
	const std::string longName (2000, 'n');
	CEngineControl source;
	source.pszName = longName.c_str ();
	source.pszUnits = "Hz";
	source.pszEnumList = "A,B";
	source.uId = 42;
	source.fMin = -1.0f;
	source.fMax = 2.0f;
	source.bSmooth = true;
	source.fSmoothTarget = 0.3f;
	source.fSmoothA = 0.9f;
	source.fSmoothState = 0.4f;
	source.dSmoothB = 0.1;
	source.dSmoothLast = 0.7;
	source.dPreset[15] = 3.5;

	// The copy points each text pointer at its own buffer, and a text never set comes out empty.
	// bSmooth, the target and the presets are copied, while the coefficients and running state are
	// zeroed.
	const CEngineControl copy (source);
	EXPECT_EQ (std::strlen (copy.pszName), 1023u);
	EXPECT_EQ (std::string (copy.pszName), longName.substr (0, 1023));
	EXPECT_EQ (copy.pszName, copy.szName);
	EXPECT_EQ (copy.pszUnits, copy.szUnits);
	EXPECT_STREQ (copy.pszUnits, "Hz");
	EXPECT_STREQ (copy.pszEnumList, "A,B");
	EXPECT_EQ (copy.pszVariable, copy.szVariable);
	EXPECT_STREQ (copy.pszMeterVariable, "");
	EXPECT_EQ (copy.uId, 42u);
	EXPECT_EQ (copy.fMax, 2.0f);
	EXPECT_EQ (copy.fSmoothTarget, 0.3f);
	EXPECT_TRUE (copy.bSmooth);
	EXPECT_EQ (copy.dPreset[15], 3.5);
	EXPECT_EQ (copy.fSmoothA, 0.0f);
	EXPECT_EQ (copy.fSmoothState, 0.0f);
	EXPECT_EQ (copy.dSmoothB, 0.0);
	EXPECT_EQ (copy.dSmoothLast, 0.0);

	// A copy of a copy still points at its own buffers.
	CEngineControl second;
	// Assignment repoints in the same way, so the second copy never aliases the first copy's
	// buffers.
	second = copy;
	EXPECT_EQ (second.pszName, second.szName);
	EXPECT_EQ (std::strlen (second.pszName), 1023u);
}

TEST (ControlModel, ControlListOperations)
{
	CControlList list;
	for (uint32_t id : {7u, 8u, 9u})
	{
		CEngineControl c;
		c.uId = id;
		list.append (c);
	}
	ASSERT_EQ (list.count (), 3u);
	EXPECT_EQ (list.get (0)->uId, 7u);
	EXPECT_EQ (list.get (2)->uId, 9u);
	EXPECT_EQ (list.get (3), nullptr);

	CEngineControl unknown;
	unknown.uId = 1234;
	// Removing a record that was never appended leaves the contents and order unchanged.
	list.remove (unknown);
	ASSERT_EQ (list.count (), 3u);
	EXPECT_EQ (list.get (0)->uId, 7u);
	EXPECT_EQ (list.get (1)->uId, 8u);
	EXPECT_EQ (list.get (2)->uId, 9u);

	// The argument is a reference into the list itself. The remaining order is kept, so 9 moves up
	// to index 1.
	list.remove (*list.get (1));
	ASSERT_EQ (list.count (), 2u);
	EXPECT_EQ (list.get (1)->uId, 9u);
	list.remove (*list.get (0));
	EXPECT_EQ (list.get (0)->uId, 9u);

	list.clear ();
	EXPECT_EQ (list.count (), 0u);
	EXPECT_EQ (list.get (0), nullptr);
}

TEST (ControlModel, HostExchange)
{
	CTestEngine e;
	// One entry per control plus two, with the batch's joystick data at index kCount.
	const uint32_t uEntries = e.m_nControlCount + 2;

	HostTimeInfo info;
	info.uSamplePosition = 1234;
	info.dTempo = 96.0;
	HostExchangeMessage message;
	message.pHostInfo = &info;
	// The message's info is copied into m_HostInfo, and a null message is still accepted.
	EXPECT_TRUE (e.hostExchange (kExchangeHostTime, &message));
	EXPECT_EQ (e.m_HostInfo.uSamplePosition, 1234u);
	EXPECT_EQ (e.m_HostInfo.dTempo, 96.0);
	EXPECT_TRUE (e.hostExchange (kExchangeHostTime, nullptr));

	// Meter collection: only with the right count.
	e.m_fMeter = 0.625f;
	ControlExchangeEntry* pOut = nullptr;
	message.ppExchange = &pOut;
	// One entry short leaves the output pointer untouched. Only the exact count hands out the
	// engine's own array.
	message.uCount = uEntries - 1;
	e.hostExchange (kExchangeCollectMeters, &message);
	EXPECT_EQ (pOut, nullptr);
	message.uCount = uEntries;
	e.hostExchange (kExchangeCollectMeters, &message);
	ASSERT_EQ (pOut, e.m_pExchange.get ());
	// The meter is flagged changed with its value, while user controls are unchanged but still
	// carry index and id.
	EXPECT_TRUE (pOut[CTestEngine::kMeter].bChanged);
	EXPECT_EQ (pOut[CTestEngine::kMeter].fValue, 0.625f);
	EXPECT_FALSE (pOut[CTestEngine::kFloat].bChanged);
	EXPECT_EQ (pOut[CTestEngine::kFloat].nIndex, int32_t (CTestEngine::kFloat));
	EXPECT_EQ (pOut[CTestEngine::kFloat].uId, 100u + CTestEngine::kFloat);

	// A batch sets the changed controls and the joystick.
	ControlExchangeEntry entries[CTestEngine::kCount + 2] = {};
	entries[CTestEngine::kUnsigned11].bChanged = true;
	entries[CTestEngine::kUnsigned11].fValue = 0.5f;
	entries[CTestEngine::kCount].bChanged = true;
	entries[CTestEngine::kCount].fAxisValue = 1.0f;
	entries[CTestEngine::kCount].bAxisRotated = true;
	message.pEntries = entries;
	// pHostInfo still points at info, so the batch also refreshes the sample position to 99.
	info.uSamplePosition = 99;
	// With the wrong count the whole batch is ignored.
	message.uCount = uEntries + 1;
	e.hostExchange (kExchangeApplyBatch, &message);
	EXPECT_EQ (e.m_uUnsigned, 0u);
	message.uCount = uEntries;
	e.hostExchange (kExchangeApplyBatch, &message);
	// 0.5 on 0..11 stores 6, and the joystick entry sends exactly one mix matching the rotated x =
	// 1 row.
	EXPECT_EQ (e.m_uUnsigned, 6u);
	EXPECT_EQ (e.m_HostInfo.uSamplePosition, 99u);
	EXPECT_EQ (e.m_JoystickX.fAxisValue, 1.0f);
	EXPECT_TRUE (e.m_JoystickY.bAxisRotated);
	EXPECT_EQ (e.m_nMixCount, 1);
	EXPECT_NEAR (e.m_LastMix.fC, 1.0, 1e-6);
}

// Querying reports nothing and leaves the list empty, and releasing resets its head. guiMessage
// returns nullptr and leaves the record as it was.
TEST (ControlModel, LinkedControlsAndGuiMessagesHaveNoEffect)
{
	CTestEngine e;
	LinkedControlList list;
	EXPECT_FALSE (e.queryLinkedControls (100, 0.5f, list, true));
	EXPECT_EQ (list.pHead, nullptr);
	list.append (1, 0.5f);
	list.append (2, 0.25f);
	EXPECT_TRUE (e.releaseLinkedControls (list));
	EXPECT_EQ (list.pHead, nullptr);

	EXPECT_EQ (e.guiMessage (nullptr), nullptr);
	GuiMessageRecord record;
	record.uMessage = kGuiParameterChanged;
	record.nParamIndex = 3;
	record.dParamValue = 0.5;
	EXPECT_EQ (e.guiMessage (&record), nullptr);
	EXPECT_EQ (record.uMessage, 13u);
	EXPECT_EQ (record.nParamIndex, 3);
	EXPECT_EQ (record.dParamValue, 0.5);
}

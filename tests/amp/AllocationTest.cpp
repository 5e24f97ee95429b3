// Nothing on the audio path allocates: every operator new of the process, including the
// module's, is counted here.

#include "engine/ParameterIds.h"
#include "tests/amp/AmpHarness.h"
#include "tests/common/AmpTable.h"
#include "tests/common/CountingAllocator.h"

namespace Ferrowind::Test {
namespace {

TEST_F (AmpFixture, ProcessAllocatesNothingAfterTheFirstBlock)
{
	ASSERT_TRUE (plug->start (48000, 64, 2));
	const Signal di = guitarLike (64 * 200);
	render ({Signal (64), Signal (64)}, 64);

	const long before = allocationCount ();
	for (int block = 0; block < 200; ++block)
	{
		// Knob sweeps, model and cabinet changes re-synthesise responses inside process.
		auto& changes = plug->inputChanges ();
		changes.set (22, (block % 50) / 49.0);      // Bass
		changes.set (0, ((block * 7) % 50) / 49.0); // Gain
		if (block % 20 == 0)
		{
			changes.set (36, (block / 20 % 15) / 14.0); // TSModel
			changes.set (25, (block / 20 % 12) / 11.0); // Cab
			changes.set (37, (block / 20) % 2);         // GuitarType
		}
		const float* in[2] = {di.data () + block * 64, di.data () + block * 64};
		float l[64], r[64];
		float* out[2] = {l, r};
		plug->process (in, out, 64);
	}
	EXPECT_EQ (allocationCount () - before, 0);
}

TEST_F (AmpFixture, AntiAliasedProcessAllocatesNothingAfterTheFirstBlock)
{
	// Offline: the anti-aliased quality, with its crossfades, second chain, bypass fades and
	// automation followed point by point.
	ASSERT_TRUE (plug->start (48000, 64, 2, Steinberg::Vst::kOffline));
	const Signal di = guitarLike (64 * 400);
	render ({Signal (64), Signal (64)}, 64);

	const long before = allocationCount ();
	for (int block = 0; block < 400; ++block)
	{
		auto& changes = plug->inputChanges ();
		int32_t index = 0;
		// Volume, three points a block.
		if (auto* q = changes.addParameterData (positionOf ("Volume"), index))
			for (int k = 0; k < 3; ++k)
				q->addPoint (k * 31, ((block + k) % 40) / 39.0, index);
		changes.set (positionOf ("Bass"), (block % 50) / 49.0);
		changes.set (positionOf ("Push 2"), (block % 30) / 29.0);
		if (block % 40 == 0)
		{
			changes.set (positionOf ("TSModel"), (block / 40 % 15) / 14.0);
			changes.set (positionOf ("Cab"), (block / 40 % 12) / 11.0);
			changes.set (positionOf ("VintMod Sw"), (block / 40) % 2);
		}
		if (block % 100 == 50)
			changes.set (ParamId::kBypass, (block / 100) % 2 ? 0.0 : 1.0);
		const float* in[2] = {di.data () + block * 64, di.data () + block * 64};
		float l[64], r[64];
		float* out[2] = {l, r};
		plug->process (in, out, 64);
	}
	EXPECT_EQ (allocationCount () - before, 0);
}

} // namespace
} // namespace Ferrowind::Test

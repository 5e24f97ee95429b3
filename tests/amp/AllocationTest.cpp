// Nothing on the audio path allocates: every operator new of the process, including the
// module's, is counted here.

#include "tests/amp/AmpHarness.h"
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

} // namespace
} // namespace Ferrowind::Test

// Processing as hosts drive it: set-up at several rates, blocks of any size, flushes, threads.

#include "tests/conformance/PluginFixture.h"

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace Ferrowind::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Holds per-channel input and output vectors plus the pointer arrays that process takes. The input
// is a sine shifted by 7 samples per channel, and the outputs start as NaN so any sample process
// skips fails allFinite.
struct Buffers
{
	Buffers (int32 channels, int32 frames)
	: in (channels, std::vector<float> (frames)), out (channels, std::vector<float> (frames))
	{
		for (int32 c = 0; c < channels; ++c)
		{
			for (int32 i = 0; i < frames; ++i)
				in[c][i] = 0.25f * std::sin (0.05f * static_cast<float> (i + 7 * c));
			// Every output sample must be written.
			std::fill (out[c].begin (), out[c].end (), std::numeric_limits<float>::quiet_NaN ());
			// The pointers are taken after each vector is sized and are never resized, so they
			// stay valid for the Buffers' lifetime.
			inPtr.push_back (in[c].data ());
			outPtr.push_back (out[c].data ());
		}
	}
	bool allFinite () const
	{
		for (const auto& ch : out)
			for (float v : ch)
				if (!std::isfinite (v))
					return false;
		return true;
	}
	std::vector<std::vector<float>> in, out;
	std::vector<float*> inPtr, outPtr;
};

// At each rate the tail is half a second of samples; for example, 44100 gives 22050.
TEST_F (PluginFixture, SetupAtCommonRatesAndTail)
{
	const struct
	{
		double rate;
		uint32 tail;
	} cases[] = {{44100, 22050}, {48000, 24000}, {96000, 48000}};
	for (const auto& c : cases)
	{
		ASSERT_TRUE (plug->start (c.rate, 512, 2));
		EXPECT_EQ (plug->processor ()->getTailSamples (), c.tail);
		Buffers b (2, 256);
		EXPECT_EQ (plug->process (b.inPtr.data (), b.outPtr.data (), 256), kResultOk);
		EXPECT_TRUE (b.allFinite ());
		plug->stop ();
	}
}

TEST_F (PluginFixture, BlocksOfAnySizeMonoAndStereo)
{
	for (int32 channels : {1, 2})
	{
		ASSERT_TRUE (plug->start (48000, 4097, channels));
		EXPECT_EQ (plug->flushParameters (), kResultOk);
		// Runs blocks from a single frame up to 4097, the size passed to start, in both mono and
		// stereo.
		for (int32 frames : {1, 64, 4097})
		{
			Buffers b (channels, frames);
			ASSERT_EQ (plug->process (b.inPtr.data (), b.outPtr.data (), frames), kResultOk);
			EXPECT_TRUE (b.allFinite ()) << channels << " channels, " << frames << " frames";
		}
		plug->stop ();
	}
}

// After one block, the output changes carry four parameters with ids 51 to 54, each with one point
// in the range 0 to 1.
TEST_F (PluginFixture, MetersArriveOncePerBlockAsOutputChanges)
{
	ASSERT_TRUE (plug->start (44100, 512, 2));
	Buffers b (2, 128);
	ASSERT_EQ (plug->process (b.inPtr.data (), b.outPtr.data (), 128), kResultOk);
	auto& out = plug->outputChanges ();
	ASSERT_EQ (out.getParameterCount (), 4);
	for (int32 i = 0; i < 4; ++i)
	{
		IParamValueQueue* q = out.getParameterData (i);
		EXPECT_EQ (q->getParameterId (), static_cast<ParamID> (51 + i));
		EXPECT_EQ (q->getPointCount (), 1);
		int32 offset = 0;
		ParamValue v = -1;
		q->getPoint (0, offset, v);
		EXPECT_GE (v, 0.0);
		EXPECT_LE (v, 1.0);
	}
}

TEST_F (PluginFixture, MalformedHostCallsAreRefusedWithoutHarm)
{
	IAudioProcessor* processor = plug->processor ();
	// A 64-bit sample set-up and a NaN rate are both refused, and a NaN parameter value is an
	// invalid argument.
	ProcessSetup wide {kRealtime, kSample64, 512, 48000};
	EXPECT_EQ (processor->setupProcessing (wide), kResultFalse);
	ProcessSetup silly {kRealtime, kSample32, 512, std::numeric_limits<double>::quiet_NaN ()};
	EXPECT_EQ (processor->setupProcessing (silly), kResultFalse);
	EXPECT_EQ (
	    plug->controller ()->setParamNormalized (0, std::numeric_limits<double>::quiet_NaN ()),
	    kInvalidArgument);

	ASSERT_TRUE (plug->start (48000, 64, 2));
	Buffers b (2, 64);
	// The second output channel is null. The block must still succeed and write zeros into the
	// channel that exists.
	float* holes[2] = {b.out[0].data (), nullptr};
	EXPECT_EQ (plug->process (b.inPtr.data (), holes, 64), kResultOk);
	// The channel that is there is silent, not left as it was.
	EXPECT_EQ (b.out[0], std::vector<float> (64, 0.0f));
	Event loud {};
	loud.type = Event::kNoteOnEvent;
	loud.noteOn.velocity = 1e9f;
	// A note-on with a negative offset and a huge velocity must not stop the block.
	loud.sampleOffset = -3;
	plug->events ().addEvent (loud);
	EXPECT_EQ (plug->process (b.inPtr.data (), b.outPtr.data (), 64), kResultOk);
}

// Blocks without the input they need (no input bus, a missing channel, the input bus switched
// off) write silence into every output channel there is, instead of leaving stale data.
TEST_F (PluginFixture, BlocksWithoutInputClearTheOutputs)
{
	ASSERT_TRUE (plug->start (48000, 64, 2));
	Buffers b (2, 64);
	const std::vector<float> silence (64, 0.0f);
	// A null input array, a missing input channel and a switched-off input bus must each zero both
	// outputs. The outputs are refilled with 7 between steps so stale data would show.
	ASSERT_EQ (plug->process (nullptr, b.outPtr.data (), 64), kResultOk);
	EXPECT_EQ (b.out[0], silence);
	EXPECT_EQ (b.out[1], silence);

	for (auto& channel : b.out)
		std::fill (channel.begin (), channel.end (), 7.0f);
	const float* oneInput[2] = {b.in[0].data (), nullptr};
	ASSERT_EQ (plug->process (oneInput, b.outPtr.data (), 64), kResultOk);
	EXPECT_EQ (b.out[0], silence);
	EXPECT_EQ (b.out[1], silence);

	// The input bus is switched while the effect is inactive: processing off, deactivate, bus off,
	// reactivate, processing on.
	plug->processor ()->setProcessing (false);
	ASSERT_EQ (plug->component ()->setActive (false), kResultOk);
	ASSERT_EQ (plug->component ()->activateBus (kAudio, kInput, 0, false), kResultOk);
	ASSERT_EQ (plug->component ()->setActive (true), kResultOk);
	plug->processor ()->setProcessing (true);
	for (auto& channel : b.out)
		std::fill (channel.begin (), channel.end (), 7.0f);
	ASSERT_EQ (plug->process (nullptr, b.outPtr.data (), 64), kResultOk);
	EXPECT_EQ (b.out[0], silence);
	EXPECT_EQ (b.out[1], silence);
}

// Rates from 8 kHz to 768 kHz are taken; anything else is refused and leaves the effect
// prepared as it was.
TEST_F (PluginFixture, SampleRatesOutsideTheRangeAreRefused)
{
	const struct
	{
		double rate;
		tresult result;
	} cases[] = {{1.0, kResultFalse},      {7999.0, kResultFalse},   {8000.0, kResultOk},
	             {768000.0, kResultOk},    {768001.0, kResultFalse}, {1e9, kResultFalse},
	             {-48000.0, kResultFalse}, {44100.0, kResultOk}};
	// Each set-up is tried on its own without start, and the list ends with an accepted 44.1 kHz.
	for (const auto& c : cases)
	{
		ProcessSetup setup {kRealtime, kSample32, 256, c.rate};
		EXPECT_EQ (plug->processor ()->setupProcessing (setup), c.result) << c.rate;
	}
	// The last accepted set-up (44.1 kHz) holds after refusals.
	ProcessSetup slow {kRealtime, kSample32, 256, 1.0};
	ASSERT_EQ (plug->processor ()->setupProcessing (slow), kResultFalse);
	ASSERT_EQ (plug->component ()->setActive (true), kResultOk);
	// 22050 is half of 44100, showing that the kept rate is the last accepted one and not the
	// refused 1 Hz.
	EXPECT_EQ (plug->processor ()->getTailSamples (), 22050u);
	ASSERT_EQ (plug->component ()->setActive (false), kResultOk);
}

TEST_F (PluginFixture, ProcessRunsOnASecondThread)
{
	ASSERT_TRUE (plug->start (44100, 256, 2));
	bool finite = true;
	// All 50 blocks run on the new thread. finite is read only after join, so it needs no atomic.
	std::thread audio ([&] {
		for (int block = 0; block < 50; ++block)
		{
			Buffers b (2, 256);
			plug->process (b.inPtr.data (), b.outPtr.data (), 256);
			finite &= b.allFinite ();
		}
	});
	audio.join ();
	EXPECT_TRUE (finite);
}

} // namespace
} // namespace Ferrowind::Test

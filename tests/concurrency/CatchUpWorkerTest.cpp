// A switch's catch-up gives the same bits whether its worker did the frames before the switch
// or the audio thread did them all.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <xmmintrin.h>

#include "engine/CDozizOvivEraZiza.h"
#include "tests/common/AmpTable.h"

namespace Ferrowind::Engine {

struct LiveCatchUpProbe
{
	static void stopWorker (CDozizOvivEraZiza& amp) { amp.m_Worker.stop (); }
	static void waitForWorker (CDozizOvivEraZiza& amp) { amp.m_Worker.waitIdle (); }
	static int takeovers (const CDozizOvivEraZiza& amp) { return amp.m_nTakeovers; }
	static bool catchingUp (const CDozizOvivEraZiza& amp) { return amp.m_bPreRolling; }
};

} // namespace Ferrowind::Engine

using namespace Ferrowind::Engine;
using Ferrowind::Test::positionOf;

namespace {

// A control written some time after the first switch (at half a second), the way the host
// layer writes it: a single point (0) or a state or preset (-1).
struct Write
{
	int ms;
	uint32_t position;
	float value;
	int hint;
};

enum class Worker
{
	None,   // the audio thread does every frame
	Waited, // the worker's result is there by the frame after the switch
	Late,   // it comes once the audio thread has started on its own (10 ms in)
	Free,   // frames run as fast as they can: the worker may come in time or not
};

std::vector<float> render (const std::vector<Write>& writes, int frames, int channels, int rate,
                           Worker worker, int* takeovers)
{
	// As a host's audio thread runs: denormals flushed.
	const unsigned csr = _mm_getcsr ();
	_mm_setcsr (csr | 0x8040);
	auto amp = std::make_unique<CDozizOvivEraZiza> ();
	amp->m_nOptions[kOptionQuality] = kQualityAntiAliased;
	amp->m_nSampleRate = rate;
	amp->setUp ();
	amp->prepare ();
	if (worker == Worker::None)
		LiveCatchUpProbe::stopWorker (*amp);
	std::vector<float> out (static_cast<size_t> (frames) * 2);
	size_t next = 0;
	bool wasCatching = false;
	int since = 0;
	for (int f = 0; f < frames; ++f)
	{
		while (next < writes.size () && rate / 2 + writes[next].ms * rate / 1000 == f)
		{
			amp->m_nOptions[kOptionRampFrames] = writes[next].hint;
			amp->setControlCooked (writes[next].position, writes[next].value);
			++next;
		}
		// A plucked chord, one string a channel.
		const double t = double (f) / rate;
		const double decay = std::exp (-3.0 * std::fmod (t, 0.5));
		const float in[2] = {
		    float (0.4 * decay * std::sin (2 * std::numbers::pi * 110.0 * t)),
		    float (0.3 * decay * std::sin (2 * std::numbers::pi * 164.8 * t + 1.0))};
		amp->processFrame (in, &out[2 * static_cast<size_t> (f)], channels, channels);
		const bool catching = LiveCatchUpProbe::catchingUp (*amp);
		since = catching && wasCatching ? since + 1 : 0;
		if ((worker == Worker::Waited && catching && since == 0) ||
		    (worker == Worker::Late && since == rate / 100))
			LiveCatchUpProbe::waitForWorker (*amp);
		wasCatching = catching;
	}
	*takeovers = LiveCatchUpProbe::takeovers (*amp);
	_mm_setcsr (csr);
	return out;
}

} // namespace

TEST (LiveCatchUp, TheWorkersFramesGiveTheAudioThreadsBits)
{
	const uint32_t model = positionOf ("TSModel");
	const uint32_t gain = positionOf ("Gain");
	const uint32_t push = positionOf ("Push 2");
	const uint32_t volume = positionOf ("Volume");
	const uint32_t cab = positionOf ("Cab");
	struct Case
	{
		const char* name;
		int channels;
		std::vector<Write> writes;
		bool heard; // the writes after the first are heard by the end
	};
	const Case cases[] = {
	    {"a model, two channels", 2, {{0, model, 3.0f, 0}}, false},
	    {"a model, one channel", 1, {{0, model, 3.0f, 0}}, false},
	    {"a gain jump", 2, {{0, gain, 0.95f, 0}}, false},
	    {"knobs move while it catches up",
	     2,
	     {{0, model, 3.0f, 0}, {6, push, 0.9f, 0}, {10, volume, 0.3f, 0}},
	     true},
	    {"a preset while it catches up", 2, {{0, model, 3.0f, 0}, {4, model, 5.0f, -1}}, true},
	    {"the cabinet while it catches up", 2, {{0, model, 3.0f, 0}, {10, cab, 5.0f, 0}}, true},
	    {"the cabinet after it", 2, {{0, model, 3.0f, 0}, {150, cab, 5.0f, 0}}, true},
	};
	// 54 kHz: a rate whose input ring has the least room beyond the pre-roll.
	for (const int rate : {48000, 54000})
		for (const Case& c : cases)
		{
			SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (rate));
			const int frames = rate / 2 + 3 * rate / 10;
			int alone = 0;
			const std::vector<float> reference =
			    render (c.writes, frames, c.channels, rate, Worker::None, &alone);
			EXPECT_EQ (alone, 0);
			for (const Worker worker : {Worker::Waited, Worker::Late, Worker::Free})
			{
				int helped = 0;
				const std::vector<float> withWorker =
				    render (c.writes, frames, c.channels, rate, worker, &helped);
				if (worker != Worker::Free)
				{
					EXPECT_GE (helped, 1);
				}
				EXPECT_EQ (0, std::memcmp (reference.data (), withWorker.data (),
				                           reference.size () * sizeof (float)));
			}
			if (c.heard)
			{
				// Held, not lost: without them the end sounds otherwise.
				int unused = 0;
				const std::vector<float> still =
				    render ({c.writes[0]}, frames, c.channels, rate, Worker::None, &unused);
				EXPECT_NE (0, std::memcmp (still.data () + still.size () - 200,
				                           reference.data () + reference.size () - 200,
				                           200 * sizeof (float)));
			}
		}
}

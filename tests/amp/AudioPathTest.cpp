// Latency, bypass, routing and parameter flushes, measured at the module's audio interface.

#include "engine/ParameterIds.h"
#include "tests/amp/AmpHarness.h"
#include "tests/common/AmpTable.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace Ferrowind::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr ParamID kCabSw = positionOf ("Cab Sw");
constexpr ParamID kStereoMono = positionOf ("StereoMono");
constexpr ParamID kLeftRight = positionOf ("LeftRight");
constexpr ParamID kVolume = positionOf ("Volume");
constexpr ParamID kBypass = ParamId::kBypass;

// First sample at which two renders differ noticeably.
int onset (const Signal& a, const Signal& b)
{
	double largest = 0;
	for (size_t i = 0; i < a.size (); ++i)
		largest = std::max (largest, double (std::fabs (a[i] - b[i])));
	for (size_t i = 0; i < a.size (); ++i)
		if (std::fabs (a[i] - b[i]) > 1e-6 * largest)
			return static_cast<int> (i);
	return -1;
}

TEST_F (AmpFixture, ReportedLatencyIsTheMeasuredDelay)
{
	std::string error;
	auto reference = Host::PlugInstance::create (module->factory (), error);
	ASSERT_TRUE (reference);
	const int frames = 4096;
	for (double cabSw : {0.0, 1.0})
	{
		for (auto* p : {plug.get (), reference.get ()})
		{
			ASSERT_TRUE (p->start (48000, 256, 1));
			p->inputChanges ().set (kCabSw, cabSw);
			p->flushParameters ();
		}
		// Same instance state, one render with an impulse and one without: the difference is
		// the impulse's response alone.
		const auto withImpulse = render ({impulse (frames, 0, 0.25f)});
		std::vector<Signal> silent = {Signal (frames, 0.0f)};
		std::vector<Signal> without (1, Signal (frames));
		for (int pos = 0; pos < frames; pos += 256)
		{
			const float* ip = silent[0].data () + pos;
			float* op = without[0].data () + pos;
			reference->process (&ip, &op, 256);
		}
		const int measured = onset (withImpulse[0], without[0]);
		const auto reported = static_cast<int> (latency ());
		EXPECT_EQ (reported, cabSw == 0.0 ? 571 : 508);
		EXPECT_GE (measured, reported) << "Cab Sw " << cabSw;
		EXPECT_LE (measured, reported + 2) << "Cab Sw " << cabSw;
		plug->stop ();
		reference->stop ();
	}
}

TEST_F (AmpFixture, CabinetSwitchAsksTheHostToRestartForLatency)
{
	ASSERT_TRUE (plug->start (48000, 256, 2));
	plug->handler ().clear ();
	setParam (kCabSw, 1.0);
	plug->flushParameters ();
	// The next main-thread call after the block notices the new delay.
	plug->controller ()->setParamNormalized (kVolume, 0.5);
	bool latencyRestart = false;
	for (int32 flags : plug->handler ().restarts ())
		latencyRestart |= (flags & kLatencyChanged) != 0;
	EXPECT_TRUE (latencyRestart);
	EXPECT_EQ (plug->processor ()->getLatencySamples (), 508u);
}

// Whatever the order of switches and reads, a latency the host has not read is announced once
// since its last read, and nothing is announced while the latency stays at what was read.
TEST_F (AmpFixture, EveryLatencyTheHostHasNotReadIsAnnounced)
{
	// '1' and '0' switch "Cab Sw" on (508 samples) and off (571); 'r' is the host reading.
	const char* orders[] = {"1",     "10",    "1r0",  "10r1", "1010",    "1r0r1r0",
	                        "10r10", "11r00", "0r0r", "r1r",  "101r0r1", "0"};
	for (const char* order : orders)
	{
		std::string error;
		plug = Host::PlugInstance::create (module->factory (), error);
		ASSERT_TRUE (plug->start (48000, 256, 2));
		uint32_t read = latency ();
		uint32_t current = read;
		bool differed = false; // since the last read
		plug->handler ().clear ();
		for (const char* step = order; *step; ++step)
		{
			const std::string where =
			    std::string (order) + " step " + std::to_string (step - order);
			if (*step == 'r')
			{
				read = latency ();
				EXPECT_EQ (read, current) << where;
				differed = false;
				plug->handler ().clear ();
				continue;
			}
			current = *step == '1' ? 508 : 571;
			differed |= current != read;
			setParam (kCabSw, *step == '1' ? 1.0 : 0.0);
			plug->flushParameters ();
			// The next main-thread call after the block notices the new delay.
			plug->controller ()->setParamNormalized (kVolume, 0.5);
			int restarts = 0;
			for (int32 flags : plug->handler ().restarts ())
				restarts += (flags & kLatencyChanged) != 0 ? 1 : 0;
			EXPECT_EQ (restarts, differed ? 1 : 0) << where;
		}
	}
}

// Hosts deactivate on transport stops, rate changes and offline bounces: an instance activated
// again sounds exactly as a fresh one with the same settings, nothing of the earlier audio
// playing out.
TEST_F (AmpFixture, ActivatedAgainSoundsLikeAFreshInstance)
{
	const struct
	{
		double before, after;
	} cases[] = {{48000, 48000}, {48000, 44100}, {44100, 96000}};
	const ParamID gain = positionOf ("Gain");
	const ParamID cab = positionOf ("Cab");
	for (const char* quality : {"as-specified", "anti-aliased"})
		for (const auto& c : cases)
		{
			chooseQuality (quality);
			SCOPED_TRACE (std::string (quality) + ", " + std::to_string (c.before) + " then " +
			              std::to_string (c.after));
			std::string error;
			plug = Host::PlugInstance::create (module->factory (), error);
			ASSERT_TRUE (plug->start (c.before, 256, 2));
			plug->inputChanges ().set (gain, 0.8);
			plug->inputChanges ().set (cab, 9.0 / 11.0);
			render ({guitarLike (8192), guitarLike (8192, c.before, 0.2)});
			plug->stop ();
			ASSERT_TRUE (plug->start (c.after, 256, 2));
			const std::vector<Signal> in = {guitarLike (8192, c.after), Signal (8192, 0.0f)};
			const auto again = render (in);

			auto fresh = Host::PlugInstance::create (module->factory (), error);
			ASSERT_TRUE (fresh->start (c.after, 256, 2));
			fresh->inputChanges ().set (gain, 0.8);
			fresh->inputChanges ().set (cab, 9.0 / 11.0);
			fresh->flushParameters ();
			std::swap (plug, fresh);
			const auto expected = render (in);
			std::swap (plug, fresh);
			EXPECT_GT (peak (expected[0]), 0.01);
			EXPECT_EQ (again[0], expected[0]);
			EXPECT_EQ (again[1], expected[1]);
		}
}

TEST_F (AmpFixture, BypassIsTheInputDelayedByTheLatency)
{
	ASSERT_TRUE (plug->start (48000, 256, 2));
	const uint32_t delay = latency ();
	// Run the amp a while, then switch bypass on inside the stream.
	const auto warm = render ({guitarLike (2048), guitarLike (2048, 48000, 0.2)});
	plug->inputChanges ().set (kBypass, 1.0);
	const int frames = 3000;
	Signal l (frames), r (frames);
	for (int i = 0; i < frames; ++i)
	{
		l[i] = 0.5f * std::sin (0.013f * i);
		r[i] = 0.25f * std::cos (0.007f * i);
	}
	const auto out = render ({l, r}, 512);
	for (int i = static_cast<int> (delay); i < frames; ++i)
	{
		ASSERT_EQ (out[0][i], l[i - delay]) << i;
		ASSERT_EQ (out[1][i], r[i - delay]) << i;
	}
	auto& meters = plug->outputChanges ();
	ASSERT_EQ (meters.getParameterCount (), 4);
	for (int32 m = 0; m < 4; ++m)
	{
		ParamValue v = -1;
		ASSERT_TRUE (meters.lastValue (51 + m, v));
		EXPECT_EQ (v, 0.0);
	}
}

TEST_F (AmpFixture, StereoMonoAndChannelRouting)
{
	const int frames = 4096;
	const Signal a = guitarLike (frames, 48000, 0.3);
	Signal b (frames);
	for (int i = 0; i < frames; ++i)
		b[i] = 0.2f * std::sin (0.05f * i);

	struct Case
	{
		double stereoMono, leftRight;
		int leftFrom, rightFrom; // 0 = a, 1 = b
	} cases[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {1, 1, 1, 1}};
	for (const auto& c : cases)
	{
		std::string error;
		plug = Host::PlugInstance::create (module->factory (), error);
		ASSERT_TRUE (plug->start (48000, 256, 2));
		plug->inputChanges ().set (kStereoMono, c.stereoMono);
		plug->inputChanges ().set (kLeftRight, c.leftRight);
		plug->flushParameters ();
		const auto out = render ({a, b});

		// Each side against a one-channel render of the signal it should carry.
		for (int side = 0; side < 2; ++side)
		{
			const int from = side == 0 ? c.leftFrom : c.rightFrom;
			auto solo = Host::PlugInstance::create (module->factory (), error);
			ASSERT_TRUE (solo->start (48000, 256, 1));
			Signal expected (frames);
			for (int pos = 0; pos < frames; pos += 256)
			{
				const float* ip = (from == 0 ? a : b).data () + pos;
				float* op = expected.data () + pos;
				solo->process (&ip, &op, 256);
			}
			EXPECT_EQ (out[side], expected)
			    << "mode " << c.stereoMono << "/" << c.leftRight << " side " << side;
		}
	}
}

// Each meter reports the peak magnitude of its block, even when the block's last frame is
// silent, as in any signal whose period divides the block.
TEST_F (AmpFixture, MetersReportTheBlocksPeak)
{
	constexpr int kBlock = 256;
	ASSERT_TRUE (plug->start (48000, kBlock, 2));
	const int frames = 16 * kBlock;
	Signal l = guitarLike (frames), r = guitarLike (frames, 48000, 0.2);
	for (int i = kBlock - 1; i < frames; i += kBlock)
		l[i] = r[i] = 0.0f;
	const auto out = render ({l, r}, kBlock);

	// The input meters show the input times the trim (1) and 1.4.
	auto blockPeak = [&] (const Signal& s, double scale) {
		float p = 0.0f;
		for (int i = frames - kBlock; i < frames; ++i)
			p = std::max (p, std::fabs (static_cast<float> (scale * double (s[i]))));
		return std::min (p, 1.0f);
	};
	const struct
	{
		ParamID id;
		float expected;
	} meters[] = {{positionOf ("InL"), blockPeak (l, 1.4)},
	              {positionOf ("InR"), blockPeak (r, 1.4)},
	              {positionOf ("OutL"), blockPeak (out[0], 1.0)},
	              {positionOf ("OutR"), blockPeak (out[1], 1.0)}};
	for (const auto& m : meters)
	{
		ParamValue v = -1;
		ASSERT_TRUE (plug->outputChanges ().lastValue (m.id, v));
		EXPECT_GT (m.expected, 0.01f);
		EXPECT_NEAR (v, m.expected, 1e-6) << m.id;
	}
}

TEST_F (AmpFixture, MonoRunsTheLeftChainOnly)
{
	ASSERT_TRUE (plug->start (48000, 256, 1));
	const auto out = render ({guitarLike (4096)});
	EXPECT_GT (rms (out[0]), 1e-4);
	auto& meters = plug->outputChanges ();
	ParamValue inL = 0, outL = 0, inR = -1, outR = -1;
	ASSERT_TRUE (meters.lastValue (51, inL) && meters.lastValue (52, outL));
	ASSERT_TRUE (meters.lastValue (53, inR) && meters.lastValue (54, outR));
	EXPECT_EQ (inR, 0.0);
	EXPECT_EQ (outR, 0.0);
	EXPECT_GT (inL + outL, 0.0);
}

TEST_F (AmpFixture, ParameterFlushWithoutAudioReachesTheEngine)
{
	ASSERT_TRUE (plug->start (48000, 256, 2));
	std::vector<char> before, after;
	plug->saveState (before);
	plug->inputChanges ().set (kVolume, 1.0);
	plug->inputChanges ().set (kCabSw, 1.0); // listed after another change: both apply
	ASSERT_EQ (plug->flushParameters (), kResultOk);
	plug->saveState (after);
	ASSERT_EQ (after.size (), 222u);
	float volume = 0;
	std::memcpy (&volume, after.data () + 8 + 12 * 4, 4);
	EXPECT_NEAR (volume, 1.0f, 1e-3);
	uint32_t cabSw = 0;
	std::memcpy (&cabSw, after.data () + 8 + 38 * 4, 4);
	EXPECT_EQ (cabSw, 1u);
}

TEST_F (AmpFixture, NonFiniteInputNeverPoisonsTheOutput)
{
	ASSERT_TRUE (plug->start (48000, 256, 2));
	Signal s = guitarLike (8192);
	s[100] = std::numeric_limits<float>::quiet_NaN ();
	s[200] = std::numeric_limits<float>::infinity ();
	s[300] = -std::numeric_limits<float>::infinity ();
	const auto out = render ({s, s});
	for (const auto& ch : out)
		for (float v : ch)
			ASSERT_TRUE (std::isfinite (v));
	EXPECT_GT (rms (out[0], 4096), 1e-4);
}

TEST_F (AmpFixture, OutOfRangeHostValuesAreClamped)
{
	ASSERT_TRUE (plug->start (48000, 256, 2));
	plug->inputChanges ().set (36, 7.5);                                      // TSModel
	plug->inputChanges ().set (0, std::numeric_limits<double>::quiet_NaN ()); // Gain
	plug->flushParameters ();
	std::vector<char> state;
	plug->saveState (state);
	uint32_t model = 0;
	std::memcpy (&model, state.data () + 8 + 36 * 4, 4);
	EXPECT_EQ (model, 14u);
	float gain = 0;
	std::memcpy (&gain, state.data () + 8, 4);
	EXPECT_FLOAT_EQ (gain, 0.5f); // the non-finite change was ignored
}

} // namespace
} // namespace Ferrowind::Test

// The two sound qualities at the module's interface: live playing and offline processing as the
// user's settings file says (the live chain without one), the choice made through a text message, and the
// reported latency still the measured delay.

#include "tests/amp/AmpHarness.h"
#include "tests/common/AmpTable.h"
#include "tests/common/SettingsFolder.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <cstdlib>

namespace Ferrowind::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr ParamID kCabSw = positionOf ("Cab Sw");
// The chain's delay as designed: four circuit filters of 127 samples and the cabinet's 63.
constexpr uint32_t kAsSpecifiedLatency = 571;

class Quality : public AmpFixture
{
protected:
	void SetUp () override
	{
		AmpFixture::SetUp ();
		ASSERT_TRUE (m_Settings.valid ());
	}

	void choose (const char* text) { m_Settings.write (text); }
	std::string settings () const { return m_Settings.read (); }
	uint32_t latencyIn (int32 processMode)
	{
		std::string error;
		plug = Host::PlugInstance::create (module->factory (), error);
		EXPECT_TRUE (plug && plug->start (48000, 256, 2, processMode));
		return plug ? latency () : 0;
	}

	SettingsFolder m_Settings;
};

TEST_F (Quality, EveryModeFollowsTheSettings)
{
	choose ("quality=anti-aliased\n");
	const uint32_t antiAliased = latencyIn (kOffline);
	// The qualities tell apart by their delay.
	EXPECT_NE (antiAliased, kAsSpecifiedLatency);
	const struct
	{
		const char* settings; // null: no file at all
		int32 mode;
		uint32_t latency;
	} cases[] = {
	    {"quality=as-specified\n", kRealtime, kAsSpecifiedLatency},
	    {"quality=anti-aliased\n", kRealtime, antiAliased},
	    {"quality=anti-aliased\n", kPrefetch, antiAliased},
	    {"quality=as-specified\n", kOffline, kAsSpecifiedLatency},
	    {"quality=best\n", kRealtime, antiAliased},
	    {"\x7f\x45\x4c\x46\x02", kOffline, antiAliased},
	};
	for (const auto& c : cases)
	{
		if (c.settings)
			choose (c.settings);
		EXPECT_EQ (latencyIn (c.mode), c.latency)
		    << (c.settings ? c.settings : "no file") << " mode " << c.mode;
	}
}

TEST_F (Quality, AntiAliasedLatencyIsTheMeasuredDelay)
{
	// The difference of the delays shows as the lag at which the anti-aliased response best
	// matches the other one; its minimum-phase filters smear it by a sample or two. A small
	// impulse keeps the chain close to linear; at 44.1 kHz both play the cabinet tables as made.
	const int frames = 4096;
	for (double cabSw : {0.0, 1.0})
	{
		Signal response[2];
		int reported[2] = {};
		for (int q = 0; q < 2; ++q)
		{
			std::string error;
			std::unique_ptr<Host::PlugInstance> p[2];
			Signal out[2];
			choose (q == 0 ? "quality=as-specified\n" : "quality=anti-aliased\n");
			for (int k = 0; k < 2; ++k)
			{
				p[k] = Host::PlugInstance::create (module->factory (), error);
				ASSERT_TRUE (p[k] && p[k]->start (44100, 256, 1, q == 0 ? kRealtime : kOffline));
				p[k]->inputChanges ().set (kCabSw, cabSw);
				p[k]->flushParameters ();
				const Signal in = k == 0 ? impulse (frames, 0, 0.01f) : Signal (frames, 0.0f);
				out[k].resize (frames);
				for (int pos = 0; pos < frames; pos += 256)
				{
					const float* ip = in.data () + pos;
					float* op = out[k].data () + pos;
					p[k]->process (&ip, &op, 256);
				}
			}
			reported[q] = static_cast<int> (p[0]->processor ()->getLatencySamples ());
			response[q].resize (frames);
			for (int i = 0; i < frames; ++i)
				response[q][i] = out[0][i] - out[1][i];
		}
		int best = 0;
		double bestScore = -1;
		for (int lag = -1024; lag < 1024; ++lag)
		{
			double score = 0;
			for (int i = std::max (0, -lag); i < frames && i + lag < frames; ++i)
				score += double (response[0][i]) * response[1][i + lag];
			if (score > bestScore)
			{
				bestScore = score;
				best = lag;
			}
		}
		EXPECT_NE (reported[1], reported[0]);
		EXPECT_NEAR (best, reported[1] - reported[0], 2) << "Cab Sw " << cabSw;
		EXPECT_LE (reported[1], 8) << "Cab Sw " << cabSw;
	}
}

TEST_F (Quality, ATextMessageChoosesTheLiveQuality)
{
	choose ("quality=as-specified\n");
	ASSERT_TRUE (plug->start (48000, 256, 2));
	EXPECT_EQ (latency (), kAsSpecifiedLatency);
	FUnknownPtr<IConnectionPoint> connection (plug->controller ());
	ASSERT_TRUE (connection);
	const auto send = [&] (const char* text) {
		IPtr<HostMessage> message (new HostMessage, false);
		message->setMessageID ("TextMessage");
		message->getAttributes ()->setString ("Text", UString128 (text));
		return connection->notify (message);
	};
	plug->handler ().clear ();
	EXPECT_EQ (send ("ferrowind-quality=anti-aliased"), kResultOk);
	EXPECT_EQ (settings (), "quality=anti-aliased\n");
	// The host is asked to set processing up again, which is when the choice is read.
	bool restart = false;
	for (int32 flags : plug->handler ().restarts ())
		restart |= (flags & kLatencyChanged) != 0;
	EXPECT_TRUE (restart);
	plug->stop ();
	ASSERT_TRUE (plug->start (48000, 256, 2));
	EXPECT_NE (latency (), kAsSpecifiedLatency);

	EXPECT_EQ (send ("ferrowind-quality=loudest"), kInvalidArgument);
	EXPECT_EQ (settings (), "quality=anti-aliased\n");
	EXPECT_EQ (send ("ferrowind-quality=as-specified"), kResultOk);
	EXPECT_EQ (settings (), "quality=as-specified\n");
}

TEST_F (Quality, AntiAliasedVolumeFollowsEveryPointOfABlock)
{
	// Three points in one block of 512: up from 0.2 to 0.8 and back. Two references hold 0.2
	// and 0.8 all along; the output must meet each at its point and climb evenly in between.
	// Also while another model comes in, from the start of that block: both chains follow.
	constexpr ParamID kVolume = positionOf ("Volume");
	constexpr ParamID kTSModel = positionOf ("TSModel");
	const int block = 512, frames = 48 * block, at = 24 * block;
	const Signal in = guitarLike (frames);
	for (const bool switching : {false, true})
	{
		SCOPED_TRACE (switching ? "during a model change" : "alone");
		Signal out[3];
		for (int k = 0; k < 3; ++k)
		{
			std::string error;
			auto p = Host::PlugInstance::create (module->factory (), error);
			ASSERT_TRUE (p && p->start (48000, block, 1, kOffline));
			p->inputChanges ().set (kVolume, k == 1 ? 0.8 : 0.2);
			p->flushParameters ();
			out[k].resize (frames);
			for (int pos = 0; pos < frames; pos += block)
			{
				if (switching && pos == at)
					p->inputChanges ().set (kTSModel, 5.0 / 14.0);
				if (k == 2 && pos == at)
				{
					int32 index = 0;
					IParamValueQueue* q = p->inputChanges ().addParameterData (kVolume, index);
					ASSERT_TRUE (q);
					q->addPoint (0, 0.2, index);
					q->addPoint (255, 0.8, index);
					q->addPoint (511, 0.2, index);
				}
				const float* ip = in.data () + pos;
				float* op = out[k].data () + pos;
				p->process (&ip, &op, block);
			}
		}
		const auto gain = [&] (int i) { return double (out[2][i]) / out[0][i]; };
		const double top = double (out[1][at + 255]) / out[0][at + 255];
		ASSERT_GT (top, 1.5);
		EXPECT_NEAR (gain (at), 1.0, 1e-4);
		EXPECT_NEAR (gain (at + 255), top, 1e-4 * top);
		EXPECT_NEAR (gain (at + 511), 1.0, 1e-4);
		// Sample by sample in between: each step the same small climb, nothing waits for the
		// end of the block.
		for (int i = at + 1; i <= at + 255; ++i)
		{
			if (std::fabs (out[0][i]) > 1e-3 && std::fabs (out[0][i - 1]) > 1e-3)
			{
				EXPECT_GT (gain (i), gain (i - 1) - 1e-6) << i - at;
			}
		}
		EXPECT_NEAR (gain (at + 128), 0.5 * (1.0 + top), 0.25 * (top - 1.0));
	}
}

} // namespace
} // namespace Ferrowind::Test

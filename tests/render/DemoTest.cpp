// The demo recordings and the meter that reports on renders of them.

#include "tests/render/RenderTestSupport.h"

#include "tools/demo/CLoudnessMeter.h"
#include "tools/demo/CPluckedString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Ferrowind::Test {
namespace {

TEST (Demo, RecordingsAreDeterministicMono48kAtMinus6dB)
{
	TempDir dir;
	const auto r = runProgram (FERROWIND_DEMO_TOOL, {dir.path ()});
	ASSERT_EQ (r.code, 0) << r.err;
	const struct
	{
		const char* name;
		double minSeconds, maxSeconds;
	} files[] = {{"guitar-di.wav", 14, 17}, {"bass-di.wav", 5, 10}};
	for (const auto& f : files)
	{
		// The build generated the same bytes.
		EXPECT_EQ (readBytes (dir.path (f.name)),
		           readBytes (std::string (FERROWIND_DEMO_DIR) + "/" + f.name))
		    << f.name;
		const Audio audio = readAudio (dir.path (f.name));
		EXPECT_EQ (audio.info.samplerate, 48000);
		ASSERT_EQ (audio.info.channels, 1);
		const double seconds = double (audio.frames ()) / 48000;
		EXPECT_GE (seconds, f.minSeconds) << f.name;
		EXPECT_LE (seconds, f.maxSeconds) << f.name;
		float peak = 0;
		for (float v : audio.channels[0])
			peak = std::max (peak, std::fabs (v));
		EXPECT_NEAR (20 * std::log10 (peak), -6.0, 0.1) << f.name;
	}
}

// Fundamental by autocorrelation over a window, refined by parabolic interpolation.
double fundamental (const std::vector<double>& x, double rate, double low, double high)
{
	const int minLag = static_cast<int> (rate / high);
	const int maxLag = static_cast<int> (rate / low);
	std::vector<double> r (static_cast<size_t> (maxLag + 2));
	for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
		for (size_t i = 0; i + static_cast<size_t> (lag) < x.size (); ++i)
			r[static_cast<size_t> (lag)] += x[i] * x[i + static_cast<size_t> (lag)];
	int best = minLag;
	for (int lag = minLag; lag <= maxLag; ++lag)
		if (r[static_cast<size_t> (lag)] > r[static_cast<size_t> (best)])
			best = lag;
	const double a = r[best - 1], b = r[best], c = r[best + 1];
	const double shift = 0.5 * (a - c) / (a - 2 * b + c);
	return rate / (best + shift);
}

TEST (Demo, PluckedStringIsInTuneAndDecaysAsAsked)
{
	const double rate = 48000;
	for (double f : {82.41, 110.0, 196.0, 329.63, 659.26})
	{
		Demo::CPluckedString string (rate, 40, 0.11);
		string.pluck ({f, 0.8, 0.16, 0.8, 0.12, 2.0, 7});
		std::vector<double> x (static_cast<size_t> (rate));
		for (double& v : x)
			v = string.process ();
		const std::vector<double> window (x.begin () + 4800, x.begin () + 4800 + 9600);
		EXPECT_NEAR (fundamental (window, rate, f * 0.7, f * 1.4), f, f * 0.003) << f;

		// -60 dB after the decay time, give or take the loss filter's tilt.
		auto rms = [&] (size_t from) {
			double sum = 0;
			for (size_t i = from; i < from + 2400; ++i)
				sum += x[i] * x[i];
			return std::sqrt (sum / 2400);
		};
		const double dropPerSecond = 20 * std::log10 (rms (9600) / rms (33600)) / 0.5;
		EXPECT_GT (dropPerSecond, 15.0) << f; // 30 dB/s for a 2 s decay, the loss filter adds
		EXPECT_LT (dropPerSecond, 90.0) << f;
	}
}

TEST (Demo, LoudnessMeterReadsReferenceSines)
{
	// A 997 Hz sine at full scale in one channel reads -3.01 LUFS (the recommendation's check);
	// in both channels of a stereo file 3 dB more. Silence after a 5 s tone is gated away, all
	// but the three 400 ms blocks straddling the end (3/4, 1/2 and 1/4 of the tone's energy,
	// all above the relative gate): 47 + 1.5 parts in 50 blocks.
	const struct
	{
		double rate;
		int channels;
		double amplitude;
		double silenceSeconds;
		double expected;
	} cases[] = {
	    {48000, 1, 1.0, 0, -3.01},
	    {44100, 1, 1.0, 0, -3.01},
	    {96000, 2, 1.0, 0, 0.0},
	    {48000, 1, 0.1, 0, -23.01},
	    {48000, 1, 0.1, 5, -23.01 + 10 * std::log10 (48.5 / 50)},
	};
	for (const auto& c : cases)
	{
		Demo::CLoudnessMeter meter (c.rate, c.channels);
		const auto tone = static_cast<long long> (c.rate * 5);
		const auto silence = static_cast<long long> (c.rate * c.silenceSeconds);
		std::vector<float> frames (static_cast<size_t> ((tone + silence) * c.channels), 0.0f);
		for (long long i = 0; i < tone; ++i)
			for (int ch = 0; ch < c.channels; ++ch)
				frames[static_cast<size_t> (i * c.channels + ch)] = static_cast<float> (
				    c.amplitude * std::sin (2 * std::numbers::pi * 997 * double (i) / c.rate));
		meter.add (frames.data (), tone + silence);
		EXPECT_NEAR (meter.integratedLoudness (), c.expected, 0.05) << c.rate << " " << c.channels;
		EXPECT_NEAR (meter.peakDb (), 20 * std::log10 (c.amplitude), 0.01);
	}
	Demo::CLoudnessMeter silent (48000, 1);
	const std::vector<float> zeros (48000, 0.0f);
	silent.add (zeros.data (), 48000);
	EXPECT_TRUE (std::isinf (silent.integratedLoudness ()));
	EXPECT_TRUE (std::isinf (silent.peakDb ()));
}

} // namespace
} // namespace Ferrowind::Test

// Listening by numbers: levels per preset, the cabinet's effect on brightness, gain and
// harmonics.

#include "engine/ParameterIds.h"
#include "tests/amp/AmpHarness.h"
#include "tests/common/AmpTable.h"

#include <complex>
#include <cstdio>

namespace Ferrowind::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Every instance in this file is started at this rate, and powerAt turns hertz into radians per
// sample with it, so a render at any other rate would be probed at the wrong frequencies.
constexpr double kRate = 48000.0;

// Power at one frequency (Goertzel) over a stretch of signal.
double powerAt (const Signal& s, double hz, size_t from)
{
	// Radians per sample of the probe; for example 200 Hz gives 2π·200/48000 ≈ 0.0262.
	const double w = 2 * M_PI * hz / kRate;
	std::complex<double> acc = 0;
	// The phase starts at zero at `from`, which does not change the magnitude. The sum is not
	// normalised, so the result grows with the stretch's length: only compare calls over the same
	// stretch.
	for (size_t i = from; i < s.size (); ++i)
		acc += double (s[i]) * std::polar (1.0, -w * double (i - from));
	// Squared magnitude, so the result is a power, not an amplitude.
	return std::norm (acc);
}

// Share of the energy above 4 kHz, where a miked speaker rolls off: a crude brightness measure.
double brightness (const Signal& s, size_t from)
{
	double high = 0, all = 0;
	// This probes 119 frequencies, 100 to 11900 Hz in steps of 100, and 80 of them, from 4000
	// upward, count as high. The result is a ratio of probe powers, not a true band energy.
	for (double hz = 100; hz < 12000; hz += 100)
	{
		const double p = powerAt (s, hz, from);
		all += p;
		if (hz >= 4000)
			high += p;
	}
	return high / all;
}

TEST_F (AmpFixture, EveryFactoryPresetSoundsAtASensibleLevel)
{
	const int frames = 48000;
	const Signal di = guitarLike (frames);
	// The preset index maps to its normalised value as index/(count − 1), so entry 0 is 0.0 and
	// the last entry is 1.0.
	for (int preset = 0; preset < kPresetCount; ++preset)
	{
		std::string error;
		plug = Host::PlugInstance::create (module->factory (), error);
		ASSERT_TRUE (plug->start (kRate, 512, 2));
		plug->controller ()->setParamNormalized (ParamId::kPresets,
		                                         preset / double (kPresetCount - 1));
		plug->flushParameters ();
		const auto out = render ({di, di}, 512);
		// The worst case of the two channels is kept. The RMS starts at frame 2048, past the
		// onset.
		double p = 0, r = 0;
		bool finite = true;
		for (const auto& ch : out)
		{
			for (float v : ch)
				finite &= std::isfinite (v);
			p = std::max (p, peak (ch));
			r = std::max (r, rms (ch, 2048));
		}
		std::printf ("preset %2d: peak %7.2f dBFS, rms %7.2f dBFS\n", preset, 20 * std::log10 (p),
		             20 * std::log10 (r));
		EXPECT_TRUE (finite) << preset;
		EXPECT_GT (r, 1e-3) << "preset " << preset << " is nearly silent";
		// 4.0 is a linear peak, about +12 dBFS.
		EXPECT_LT (p, 4.0) << "preset " << preset << " is far too loud";
	}
}

TEST_F (AmpFixture, CabinetSwitchOnIsBrighter)
{
	const int frames = 16384;
	const Signal di = guitarLike (frames);
	double measured[2] = {};
	for (int cabSw = 0; cabSw < 2; ++cabSw)
	{
		std::string error;
		plug = Host::PlugInstance::create (module->factory (), error);
		ASSERT_TRUE (plug->start (kRate, 512, 1));
		// 38 is the position that the state layout reads as "Cab Sw". 1 means no cabinet, so
		// measured[1] is the uncabineted sound, as the printout labels it.
		plug->inputChanges ().set (38, cabSw);
		plug->flushParameters ();
		// Measured from sample 4096 so that the start of the render does not count.
		measured[cabSw] = brightness (render ({di}, 512)[0], 4096);
	}
	std::printf ("energy above 4 kHz: cabinet %.4f, no cabinet %.4f\n", measured[0], measured[1]);
	EXPECT_GT (measured[1], 1.2 * measured[0]);
}

TEST_F (AmpFixture, MoreGainAddsHarmonics)
{
	const int frames = 16384;
	Signal sine (frames);
	for (int i = 0; i < frames; ++i)
		sine[i] = static_cast<float> (0.1 * std::sin (2 * M_PI * 200.0 * i / kRate));
	double ratio[2] = {};
	const double gains[2] = {0.0, 1.0};
	for (int g = 0; g < 2; ++g)
	{
		std::string error;
		plug = Host::PlugInstance::create (module->factory (), error);
		ASSERT_TRUE (plug->start (kRate, 512, 1));
		plug->inputChanges ().set (38, 1.0); // no cabinet: the amp's own distortion
		plug->inputChanges ().set (0, gains[g]);
		plug->flushParameters ();
		// Harmonics 2 to 10, up to 2000 Hz, are summed against the 200 Hz fundamental, from sample
		// 8192 onward. Full Gain must at least double the ratio that zero Gain gives.
		const Signal out = render ({sine}, 512)[0];
		double harmonics = 0;
		for (int h = 2; h <= 10; ++h)
			harmonics += powerAt (out, 200.0 * h, 8192);
		ratio[g] = harmonics / powerAt (out, 200.0, 8192);
	}
	std::printf ("harmonic to fundamental power: Gain low %.4f, Gain high %.4f\n", ratio[0],
	             ratio[1]);
	EXPECT_GT (ratio[1], 2.0 * ratio[0]);
}

} // namespace
} // namespace Ferrowind::Test

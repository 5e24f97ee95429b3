/*
 * Builds the signals behind each sound figure and passes them to the measures. render drives any
 * CSoundSubject through an input block by block, sending each control change with the block that
 * holds its sample, at an offset within that block. atStart turns Settings into changes at sample
 * 0. Each figure makes fresh subjects from the factory so that renders share no state, then
 * renders a source and measures the result. A null subject gives a fixed fallback value instead.
 */
#include "tests/sound/SoundScenarios.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace Ferrowind::Sound {

namespace {

struct Change
{
	size_t at; // sample
	std::string control;
	double value;
};

// Runs `in` through the subject in blocks, each change due at its sample.
Signal render (CSoundSubject& subject, const Signal& in, int block, std::vector<Change> changes)
{
	// A stable sort, so changes due at the same sample keep their given order and the later one is
	// sent last.
	std::stable_sort (changes.begin (), changes.end (),
	                  [] (const Change& x, const Change& y) { return x.at < y.at; });
	Signal out (in.size ());
	size_t next = 0;
	for (size_t pos = 0; pos < in.size (); pos += static_cast<size_t> (block))
	{
		// The last block may be shorter than `block`.
		const size_t n = std::min (static_cast<size_t> (block), in.size () - pos);
		// Changes are sent just before the block that holds them. With block 256, a change at
		// sample 300 goes with the block starting at 256, at offset 44.
		for (; next < changes.size () && changes[next].at < pos + n; ++next)
			subject.set (changes[next].control, changes[next].value,
			             static_cast<int> (changes[next].at > pos ? changes[next].at - pos : 0));
		subject.process (in.data () + pos, out.data () + pos, static_cast<int> (n));
	}
	return out;
}

std::vector<Change> atStart (const Settings& settings)
{
	std::vector<Change> changes;
	for (const auto& s : settings)
		changes.push_back ({0, s.control, s.value});
	return changes;
}

} // namespace

double aliasingDb (const SubjectFactory& make, const Settings& settings, double rate, double f0)
{
	constexpr size_t kLength = 32768;
	// Half a second is rendered to settle before the 32,768-sample window, and 256 more samples
	// are rendered after it.
	const size_t settle = static_cast<size_t> (0.5 * rate);
	auto subject = make (rate, 256);
	// Returns 0 when no subject can be made.
	if (!subject)
		return 0;
	const Signal in = sine (f0, rate, static_cast<int> (settle + kLength + 256), kMinus12dBFS);
	const Signal out = render (*subject, in, 256, atStart (settings));
	return offHarmonicDb (out, rate, f0, settle, kLength);
}

std::vector<Transient> switchFigures (const SubjectFactory& make, const Settings& settings,
                                      const std::string& control, double from, double to,
                                      bool returning, Source source,
                                      const std::vector<size_t>& instants)
{
	constexpr double kRate = 48000;
	constexpr int kBlock = 256;
	constexpr size_t kReturnAt = 9600; // 0.2 s
	constexpr int kFrames = static_cast<int> (0.9 * kRate);
	const Signal in = source == Source::Sine ? sine (220.0, kRate, kFrames, kMinus12dBFS)
	                                         : plucks (kRate, kFrames, 0.25);
	Signal steady[2];
	for (int k = 0; k < 2; ++k)
	{
		auto subject = make (kRate, kBlock);
		// If any subject is missing, the result is default Transients, one per instant.
		if (!subject)
			return std::vector<Transient> (instants.size ());
		auto changes = atStart (settings);
		// steady[0] plays `from` throughout, or, when returning, plays `to` until kReturnAt and
		// then `from`, which matches the switched renders before the switch. steady[1] plays `to`
		// throughout.
		changes.push_back ({0, control, k == 0 && !returning ? from : to});
		if (k == 0 && returning)
			changes.push_back ({kReturnAt, control, from});
		steady[k] = render (*subject, in, kBlock, changes);
	}
	std::vector<Transient> figures;
	for (const size_t at : instants)
	{
		auto subject = make (kRate, kBlock);
		if (!subject)
			return std::vector<Transient> (instants.size ());
		auto changes = atStart (settings);
		changes.push_back ({0, control, returning ? to : from});
		if (returning)
			changes.push_back ({kReturnAt, control, from});
		// Added last, so when it falls on the same sample as an earlier change, the stable sort
		// sends it after that change.
		changes.push_back ({at, control, to});
		const Signal switched = render (*subject, in, kBlock, changes);
		figures.push_back (switchTransient (switched, steady[0], steady[1], kRate, at));
	}
	return figures;
}

Transient switchFigures (const SubjectFactory& make, const Settings& settings,
                         const std::string& control, double from, double to, bool returning)
{
	// 0.5 s at 48 kHz, rounded down to a block boundary: 24,000 / 256 gives 93 blocks, so `at` =
	// 23,808.
	const size_t at = static_cast<size_t> (0.5 * 48000) / 256 * 256;
	return switchFigures (make, settings, control, from, to, returning, Source::Sine, {at})
	    .front ();
}

int reportedLatency (const SubjectFactory& make, const Settings& settings, double rate)
{
	auto subject = make (rate, 256);
	if (!subject)
		return -1;
	// Four blocks of silence let the subject apply its settings before its latency is read.
	Signal silence (256 * 4, 0.0f);
	render (*subject, silence, 256, atStart (settings));
	return subject->latency ();
}

double measuredDelay (const SubjectFactory& make, const SubjectFactory& reference,
                      const Settings& settings, double rate)
{
	// A single pluck at 50 ms, since the 10 s interval is longer than the 0.8 s render.
	const Signal in = plucks (rate, static_cast<int> (0.8 * rate), 10.0, 0.05);
	Signal out[2];
	int latency = 0;
	int k = 0;
	for (const SubjectFactory* m : {&make, &reference})
	{
		auto subject = (*m) (rate, 256);
		if (!subject)
			return -1e9;
		out[k++] = render (*subject, in, 256, atStart (settings));
		// After the loop, this holds the latency of `reference`.
		latency = subject->latency ();
	}
	// The lag search covers ±50 ms.
	return delaySamples (out[0], out[1], static_cast<int> (0.05 * rate)) + latency;
}

std::vector<double> responseLevels (const SubjectFactory& make, const Settings& settings,
                                    double rate, const Signal& in, double topHz)
{
	auto subject = make (rate, 256);
	if (!subject)
		return {};
	return thirdOctaveLevels (render (*subject, in, 256, atStart (settings)), rate,
	                          static_cast<size_t> (0.2 * rate), topHz);
}

double sweepDb (const SubjectFactory& make, const Settings& settings, const std::string& control,
                int block, int pointSpacing)
{
	constexpr double kRate = 48000;
	constexpr size_t kLength = 65536;
	const size_t start = static_cast<size_t> (0.6 * kRate);
	const size_t length = static_cast<size_t> (kRate);
	auto subject = make (kRate, block);
	if (!subject)
		return 0;
	const Signal in =
	    sine (300.0, kRate, static_cast<int> (start + length + kRate / 2), kMinus12dBFS);

	auto changes = atStart (settings);
	changes.push_back ({0, control, 0.1});
	const auto value = [&] (size_t i) {
		const double x = std::clamp ((double (i) - double (start)) / double (length), 0.0, 1.0);
		return 0.1 + 0.8 * x;
	};
	const auto b = static_cast<size_t> (block);
	// Points cover every block from the one holding `start` to one block past the end. `value`
	// holds 0.1 before the sweep and 0.9 after it.
	for (size_t pos = start / b * b; pos < start + length + b; pos += b)
	{
		changes.push_back ({pos, control, value (pos)});
		if (pointSpacing > 0)
			for (size_t i = pos + static_cast<size_t> (pointSpacing); i < pos + b - 1;
			     i += static_cast<size_t> (pointSpacing))
				changes.push_back ({i, control, value (i)});
		// Every block gets a point on its last sample as well as its first. For example, block 256
		// at pos 28,800 sends values at 28,800 and 29,055.
		changes.push_back ({pos + b - 1, control, value (pos + b - 1)});
	}
	const Signal out = render (*subject, in, block, changes);
	// The window is centred on the sweep and reaches a little past both ends.
	const size_t from = start + length / 2 - kLength / 2;
	return offHarmonicDb (out, kRate, 300.0, from, kLength);
}

double idealSweepDb (const SubjectFactory& make, const Settings& settings,
                     const std::string& control, int points)
{
	constexpr double kRate = 48000, kF0 = 300;
	constexpr int kPeriod = 160; // samples of 300 Hz
	// 79 × 300 Hz = 23.7 kHz, the last harmonic below the 24 kHz Nyquist.
	constexpr int kHarmonics = 79;
	constexpr size_t kLength = 65536;
	using Phasor = std::complex<double>;
	std::vector<std::vector<Phasor>> phasors (static_cast<size_t> (points));
	const Signal in = sine (kF0, kRate, static_cast<int> (0.5 * kRate), kMinus12dBFS);
	for (int n = 0; n < points; ++n)
	{
		auto subject = make (kRate, 256);
		if (!subject)
			return 0;
		auto changes = atStart (settings);
		// points must be at least 2. n = 0 gives 0.1 and n = points - 1 gives 0.9.
		changes.push_back ({0, control, 0.1 + 0.8 * n / (points - 1)});
		const Signal out = render (*subject, in, 256, changes);
		// Uses the last 40 whole periods (6,400 samples), so each harmonic's projection over them
		// is exact.
		const size_t from = out.size () - 40 * kPeriod;
		auto& p = phasors[static_cast<size_t> (n)];
		p.resize (kHarmonics + 1);
		for (int h = 0; h <= kHarmonics; ++h)
		{
			Phasor acc = 0;
			for (size_t i = 0; i < 40 * kPeriod; ++i)
				acc += double (out[from + i]) * std::polar (1.0, -2 * std::numbers::pi * kF0 * h *
				                                                     double (from + i) / kRate);
			// Doubling the non-DC terms turns the one-sided projection into peak amplitude, so
			// real(p·e^(iωt)) rebuilds each harmonic.
			p[static_cast<size_t> (h)] = acc * ((h == 0 ? 1.0 : 2.0) / (40.0 * kPeriod));
		}
	}
	// The sweep of sweepDb, rebuilt: Catmull-Rom between the steady phasors.
	const size_t start = static_cast<size_t> (0.6 * kRate), length = static_cast<size_t> (kRate);
	Signal ideal (start + length + static_cast<size_t> (kRate / 2));
	for (size_t i = 0; i < ideal.size (); ++i)
	{
		// x maps the sweep onto the index of the steady renders; halfway through, with 101 points,
		// x = 50.
		const double x =
		    std::clamp ((double (i) - double (start)) / double (length), 0.0, 1.0) * (points - 1);
		// Capped at points - 2 so that a + 1 exists; at the end, a = points - 2 and t = 1.
		const int a = std::min (static_cast<int> (x), points - 2);
		const double t = x - a;
		const auto at = [&] (int j, int h) {
			// Clamping repeats the end phasors for neighbours beyond either end.
			return phasors[static_cast<size_t> (std::clamp (j, 0, points - 1))]
			              [static_cast<size_t> (h)];
		};
		double y = 0;
		for (int h = 0; h <= kHarmonics; ++h)
		{
			const Phasor p0 = at (a - 1, h), p1 = at (a, h), p2 = at (a + 1, h), p3 = at (a + 2, h);
			// The Catmull-Rom spline gives p1 at t = 0 and p2 at t = 1.
			const Phasor p =
			    0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
			           (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t);
			y += std::real (p *
			                std::polar (1.0, 2 * std::numbers::pi * kF0 * h * double (i) / kRate));
		}
		ideal[i] = static_cast<float> (y);
	}
	return offHarmonicDb (ideal, kRate, kF0, start + length / 2 - kLength / 2, kLength);
}

double toneDifferenceDb (const SubjectFactory& a, const SubjectFactory& b, const Settings& settings,
                         double kRate)
{
	const Signal in = guitarPhrase (kRate, 4.0);
	std::vector<double> levels[2];
	int k = 0;
	for (const SubjectFactory* make : {&a, &b})
	{
		auto subject = (*make) (kRate, 256);
		// Returns 200 dB when either subject is missing.
		if (!subject)
			return 200;
		levels[k++] = thirdOctaveLevels (render (*subject, in, 256, atStart (settings)), kRate,
		                                 static_cast<size_t> (0.2 * kRate));
	}
	double worst = 0;
	// Both lists come from the same rate and the same default topHz, so they have equal length.
	for (size_t i = 0; i < levels[0].size (); ++i)
		worst = std::max (worst, std::fabs (levels[0][i] - levels[1][i]));
	return worst;
}

} // namespace Ferrowind::Sound

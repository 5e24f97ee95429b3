// Aliasing, delay and cost of a table curve driven hard inside an oversampler: the linear-phase
// FIR cascade against the minimum-phase IIR one, with and without antiderivative anti-aliasing.
//
//   ferrowind-shaper-aliasing [--passband 0.4] [--up 70] [--down 100] [--drives 1,2,...,8]
//                             [--series] [--factors 1,2,4,8] [--iir-only]
//
// A sine at -12 dBFS times the drive goes into one valve curve (0, 1, 2) or the power curve;
// --series runs the three valve curves and the power curve in a row as the amp does, a fixed
// one-pole low-pass at 6 kHz between them. Over 65,536 output samples the tone is made to fit a
// whole number of periods (an odd number, within 0.4 Hz of the nominal frequency), so every
// harmonic and every folded component sits on its own bin of a plain DFT. Aliasing is the
// energy off the harmonics (DC excluded) relative to theirs, worst over the drives, over the
// whole band and up to 20 kHz. Delay is what the oversampler reports plus half a sample at the
// top rate for the antiderivative; ns is the thread CPU time per base-rate sample of one stage
// (of the whole series with --series).

#include "dsp/CAntiderivativeShaper.h"
#include "dsp/CIirOversampler.h"
#include "dsp/COversampler.h"
#include "dsp/PowerCurve.h"
#include "dsp/TubeCurves.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <pmmintrin.h>
#include <string>
#include <time.h>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

constexpr int kN = 65536;
constexpr int kWarmUp = 8192;

void fft (std::vector<std::complex<double>>& a)
{
	const size_t n = a.size ();
	for (size_t i = 1, j = 0; i < n; ++i)
	{
		size_t bit = n >> 1;
		for (; j & bit; bit >>= 1)
			j ^= bit;
		j ^= bit;
		if (i < j)
			std::swap (a[i], a[j]);
	}
	for (size_t len = 2; len <= n; len <<= 1)
	{
		const double angle = -2 * std::numbers::pi / double (len);
		for (size_t i = 0; i < n; i += len)
			for (size_t k = 0; k < len / 2; ++k)
			{
				const auto w = std::polar (1.0, angle * double (k));
				const auto u = a[i + k], v = a[i + k + len / 2] * w;
				a[i + k] = u + v;
				a[i + k + len / 2] = u - v;
			}
	}
}

// CPU time of this thread: on a shared machine, wall time would count the others' work.
double threadSeconds ()
{
	timespec t {};
	clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
	return double (t.tv_sec) + 1e-9 * double (t.tv_nsec);
}

struct Aliasing
{
	double full, audible;
};

// s holds kN samples of a tone of `cycles` periods.
Aliasing measure (const std::vector<double>& s, int cycles, double rate)
{
	std::vector<std::complex<double>> a (s.begin (), s.end ());
	fft (a);
	long double harmonic = 0, full = 0, audible = 0;
	const int audibleBins = static_cast<int> (std::min (20000.0 / rate, 0.5) * kN);
	for (int k = 1; k < kN / 2; ++k)
	{
		const long double e = std::norm (a[size_t (k)]);
		if (k % cycles == 0)
			harmonic += e;
		else
		{
			full += e;
			if (k <= audibleBins)
				audible += e;
		}
	}
	auto db = [] (long double x) { return double (10 * std::log10 (std::max (x, 1e-30L))); };
	return {db (full / harmonic), db (audible / harmonic)};
}

struct Curve
{
	const char* name;
	const double* table;
	int points;
};

const Curve kCurves[] = {{"tube 0", kTubeCurves[0], 101},
                         {"tube 1", kTubeCurves[1], 101},
                         {"tube 2", kTubeCurves[2], 101},
                         {"power", kPowerCurve, 51}};

// The plain curve, as the table shapers compute it.
struct Plain
{
	const double* p = nullptr;
	int last = 0;
	double halfSpan = 0, h = 0;
	void bind (const double* table, int points)
	{
		p = table;
		last = points - 1;
		halfSpan = 0.5 * last;
		h = 2.0 / last;
	}
	double operator() (double x) const
	{
		const double t = x * halfSpan + halfSpan;
		if (t > -1.0 && t < last)
		{
			const int i = static_cast<int> (t);
			return p[i] + (x + 1.0 - i * h) * (p[i + 1] - p[i]) * halfSpan;
		}
		if (t <= -1.0)
			return p[0] + (p[1] - p[0]) / h * (x + 1.0);
		return p[last] + (p[last] - p[last - 1]) / h * (x - 1.0);
	}
};

struct Config
{
	bool iir;
	int factor;
	bool adaa;
};

// One curve stage at the top rate: up, shape, down.
template <class Oversampler>
struct Stage
{
	Oversampler os;
	bool adaa;
	Plain plain;
	CAntiderivativeShaper smooth;
	Stage (int factor, bool antiderivative, const Curve& c, const IirOversamplerBands& bands)
	: os (make (factor, bands)), adaa (antiderivative)
	{
		plain.bind (c.table, c.points);
		smooth.bind (c.table, c.points);
	}
	static Oversampler make (int factor, const IirOversamplerBands& bands)
	{
		if constexpr (std::is_same_v<Oversampler, CIirOversampler>)
			return CIirOversampler (factor, bands);
		else
			return COversampler (factor);
	}
	double process (double x)
	{
		const double* up = os.up (x);
		double top[16];
		const int f = os.factor ();
		if (adaa)
			for (int i = 0; i < f; ++i)
			{
				smooth.process (up[i]);
				top[i] = smooth.output ();
			}
		else
			for (int i = 0; i < f; ++i)
				top[i] = plain (up[i]);
		return os.down (top);
	}
	double delay () const
	{
		double d = 0;
		if constexpr (std::is_same_v<Oversampler, CIirOversampler>)
			d = os.delay ();
		else
			d = os.latency ();
		return d + (adaa ? 0.5 / os.factor () : 0.0);
	}
};

struct Result
{
	Aliasing worst {-300, -300};
	double delay = 0, ns = 0;
};

template <class Oversampler>
Result runTemplate (const Config& cfg, const std::vector<const Curve*>& chain, double rate,
                    double hz, const std::vector<int>& drives, const IirOversamplerBands& bands)
{
	Result r;
	int cycles = static_cast<int> (std::lround (hz * kN / rate));
	cycles |= 1;
	const double w = 2 * std::numbers::pi * cycles / kN;
	// Between stages in the series: a one-pole low-pass at 6 kHz.
	const double pole = std::exp (-2 * std::numbers::pi * 6000 / rate);
	double seconds = 0;
	long samples = 0;
	for (int drive : drives)
	{
		std::vector<std::unique_ptr<Stage<Oversampler>>> stages;
		for (const Curve* c : chain)
			stages.push_back (
			    std::make_unique<Stage<Oversampler>> (cfg.factor, cfg.adaa, *c, bands));
		std::vector<double> lp (chain.size (), 0.0);
		std::vector<double> out (kN);
		const double amplitude = std::pow (10.0, -12.0 / 20) * drive;
		std::vector<double> in (kWarmUp + kN);
		for (int i = -kWarmUp; i < kN; ++i)
			in[size_t (i + kWarmUp)] = amplitude * std::sin (w * i);
		const double start = threadSeconds ();
		for (int i = -kWarmUp; i < kN; ++i)
		{
			double x = in[size_t (i + kWarmUp)];
			for (size_t s = 0; s < stages.size (); ++s)
			{
				if (s > 0)
				{
					// Back to the drive's scale: the curves give about +-1.
					lp[s] = (1 - pole) * x * drive + pole * lp[s];
					x = lp[s];
				}
				x = stages[s]->process (x);
			}
			if (i >= 0)
				out[size_t (i)] = x;
		}
		seconds += threadSeconds () - start;
		samples += long (kN + kWarmUp);
		const Aliasing a = measure (out, cycles, rate);
		r.worst.full = std::max (r.worst.full, a.full);
		r.worst.audible = std::max (r.worst.audible, a.audible);
		r.delay = 0;
		for (const auto& s : stages)
			r.delay += s->delay ();
	}
	r.ns = seconds * 1e9 / double (samples);
	return r;
}

std::vector<int> parseList (const char* s)
{
	std::vector<int> v;
	for (const char* p = s; *p;)
	{
		v.push_back (std::atoi (p));
		p = std::strchr (p, ',');
		if (!p)
			break;
		++p;
	}
	return v;
}

} // namespace

int main (int argc, char** argv)
{
	_mm_setcsr (_mm_getcsr () | 0x8040); // flush to zero, denormals are zero: as on the audio path
	IirOversamplerBands bands;
	std::vector<int> drives {1, 2, 3, 4, 5, 6, 7, 8};
	std::vector<int> factors {1, 2, 4, 8};
	bool series = false;
	bool iirOnly = false;
	for (int i = 1; i < argc; ++i)
	{
		const std::string a = argv[i];
		const char* v = i + 1 < argc ? argv[i + 1] : "";
		if (a == "--passband")
			bands.passband = std::atof (v), ++i;
		else if (a == "--up")
			bands.upAttenuationDb = std::atof (v), ++i;
		else if (a == "--down")
			bands.downAttenuationDb = std::atof (v), ++i;
		else if (a == "--drives")
			drives = parseList (v), ++i;
		else if (a == "--factors")
			factors = parseList (v), ++i;
		else if (a == "--series")
			series = true;
		else if (a == "--iir-only")
			iirOnly = true;
		else
		{
			std::fprintf (stderr, "unknown option %s\n", a.c_str ());
			return 2;
		}
	}
	std::printf ("IIR bands: passband %.3f of the rate, up %.0f dB, down %.0f dB\n", bands.passband,
	             bands.upAttenuationDb, bands.downAttenuationDb);
	for (int f : factors)
	{
		if (f < 2)
			continue;
		CIirOversampler os (f, bands);
		std::printf ("  %2dx: delay %.3f base samples;", f, os.delay ());
		for (int i = 0; i < os.stages (); ++i)
			std::printf (" stage %d up %d coef %.0f dB, down %d coef %.0f dB;", i,
			             os.upDesign (i).count, os.upDesign (i).attenuationDb,
			             os.downDesign (i).count, os.downDesign (i).attenuationDb);
		std::printf ("\n");
	}
	std::vector<std::vector<const Curve*>> chains;
	if (series)
		chains.push_back ({&kCurves[0], &kCurves[1], &kCurves[2], &kCurves[3]});
	else
		for (const auto& c : kCurves)
			chains.push_back ({&c});
	std::vector<Config> configs;
	for (int iir = 1; iir >= (iirOnly ? 1 : 0); --iir)
		for (int f : factors)
			for (int adaa = 0; adaa < 2; ++adaa)
				if (iir || f > 1)
					configs.push_back ({iir == 1, f, adaa == 1});
	const double rates[] = {44100, 48000, 96000};
	const double tones[] = {997, 2500, 5000};
	std::printf ("\naliasing in dB, worst over drives");
	for (int d : drives)
		std::printf (" %d", d);
	std::printf ("; each cell: whole band / to 20 kHz\n");
	std::printf ("%-18s %-7s", "oversampler", "curve");
	for (double rate : rates)
		for (double hz : tones)
			std::printf (" %5.1fk %4.0f   ", rate / 1000, hz);
	std::printf (" delay    ns\n");
	for (const auto& cfg : configs)
		for (const auto& chain : chains)
		{
			char name[64];
			std::snprintf (name, sizeof name, "%s %dx%s", cfg.iir ? "IIR" : "FIR", cfg.factor,
			               cfg.adaa ? " ADAA" : "");
			std::printf ("%-18s %-7s", name, series ? "series" : chain[0]->name);
			double delay = 0, ns = 0;
			int runs = 0;
			for (double rate : rates)
				for (double hz : tones)
				{
					const Result r =
					    cfg.iir ? runTemplate<CIirOversampler> (cfg, chain, rate, hz, drives, bands)
					            : runTemplate<COversampler> (cfg, chain, rate, hz, drives, bands);
					std::printf (" %5.0f/%5.0f ", r.worst.full, r.worst.audible);
					std::fflush (stdout);
					delay = r.delay;
					ns += r.ns;
					++runs;
				}
			std::printf (" %6.2f %5.1f\n", delay, ns / runs);
		}
	return 0;
}

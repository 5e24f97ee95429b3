/*
 * Measures the embedded cabinet bank for the tests. It maps program digits to table indices, turns
 * a table into a zero-padded power spectrum with an in-place radix-2 FFT, and reads band levels,
 * band energies, third-octave levels and a weighted loudness from that spectrum. Each
 * CPowerSpectrum keeps only its sample rate and its non-negative-frequency bins, and every query
 * walks those bins by frequency k * binHz. loudnessDb evaluates analogue weighting filters at each
 * bin frequency and caches them per sample rate in one static map shared by all instances.
 */
#include "tests/cabbank/BankAnalysis.h"

#include "resources/CabinetBank.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>

namespace bank {
namespace {

// Must be a power of two for fft and at least kTableLength, because the constructor copies
// kTableLength taps into a vector of this size. Bin width is 44100 / 16384 ≈ 2.69 Hz or 96000 /
// 16384 ≈ 5.86 Hz.
constexpr int kFftSize = 16384;
using cplx = std::complex<double>;

void fft (std::vector<cplx>& a)
{
	const int n = static_cast<int> (a.size ());
	// Bit-reversal permutation: j is i bit-reversed, advanced by a carry from the top bit down.
	// Swapping only when i < j moves each pair once; for n = 8, i = 1 pairs with j = 4 and i = 3
	// with j = 6.
	for (int i = 1, j = 0; i < n; ++i)
	{
		int bit = n >> 1;
		for (; j & bit; bit >>= 1)
			j ^= bit;
		j ^= bit;
		if (i < j)
			std::swap (a[i], a[j]);
	}
	for (int len = 2; len <= n; len <<= 1)
	{
		// Forward transform: the negative exponent is used, and no 1/n scaling is applied.
		const cplx w = std::polar (1.0, -2.0 * std::numbers::pi / len);
		for (int i = 0; i < n; i += len)
		{
			cplx wk = 1.0;
			for (int k = 0; k < len / 2; ++k, wk *= w)
			{
				const cplx u = a[i + k];
				const cplx v = a[i + k + len / 2] * wk;
				a[i + k] = u + v;
				a[i + k + len / 2] = u - v;
			}
		}
	}
}

// |H(j 2 pi f)|^2 of an analogue transfer function given by its polynomials in s (ascending).
double power (const std::vector<double>& num, const std::vector<double>& den, double f)
{
	const cplx s (0.0, 2.0 * std::numbers::pi * f);
	auto eval = [s] (const std::vector<double>& p) {
		cplx v = 0.0;
		// Horner's rule from the highest power down, because the coefficients are stored
		// ascending.
		for (std::size_t i = p.size (); i-- > 0;)
			v = v * s + p[i];
		return v;
	};
	return std::norm (eval (num) / eval (den));
}

// The loudness weighting: a guitar-like spectrum (second-order high-pass at 80 Hz, Q 0.707;
// first-order low-pass at 1.5 kHz) times the K curve (second-order high-pass at 38 Hz, Q 0.5;
// first-order shelf of +4 dB above 1.7 kHz).
double loudnessWeight (double f)
{
	const double w80 = 2.0 * std::numbers::pi * 80.0;
	const double w1500 = 2.0 * std::numbers::pi * 1500.0;
	const double w38 = 2.0 * std::numbers::pi * 38.0;
	const double w1700 = 2.0 * std::numbers::pi * 1700.0;
	const double g = std::pow (10.0, 4.0 / 20.0);
	// {0,0,1}/{w², w/Q, 1} is a second-order high-pass with Q = √0.5 here; {w}/{w,1} is a
	// first-order low-pass. In {w1700, g}/{w1700, 1}, gain is 1 at DC and g at high frequencies,
	// so power rises by g² above the corner.
	return power ({0, 0, 1}, {w80 * w80, w80 / std::sqrt (0.5), 1}, f) *
	       power ({w1500}, {w1500, 1}, f) * power ({0, 0, 1}, {w38 * w38, w38 / 0.5, 1}, f) *
	       power ({w1700, g}, {w1700, 1}, f);
}

} // namespace

int program (int mic, int env, int dist, int pos, int cab, int session)
{
	// Mixed radix: mic 0..3, env 0..1, dist 0..2, pos 0..2, cab 0..3, session 0..1. Programs run
	// from 8 to 583. For example, mic 1, dist 2, cab 1 and the rest 0 gives 8 + 1 + 16 + 72 = 97.
	return 8 + mic + 4 * env + 8 * dist + 24 * pos + 72 * cab + 288 * session;
}

const double* table (int index)
{
	return ferrowind_cabinet_bank + index * Ferrowind::CabinetBank::kTableLength;
}

const double* recorded (int program, bool high)
{
	// Recorded tables start at index 21, two per program with the 44.1 kHz table first. Program 8
	// maps to 21/22, and program 583 maps to 1171/1172.
	return table (21 + 2 * (program - 8) + (high ? 1 : 0));
}

CPowerSpectrum::CPowerSpectrum (const double* taps, int sampleRate)
: m_nSampleRate (sampleRate), m_power (kFftSize / 2 + 1)
{
	std::vector<cplx> a (kFftSize);
	// Entries past the table stay zero, which pads the table to kFftSize.
	for (int i = 0; i < Ferrowind::CabinetBank::kTableLength; ++i)
		a[i] = taps[i];
	fft (a);
	// The input is real, so bins above n/2 mirror these; 8193 bins are kept.
	for (std::size_t k = 0; k < m_power.size (); ++k)
		m_power[k] = std::norm (a[k]);
}

double CPowerSpectrum::binHz () const { return static_cast<double> (m_nSampleRate) / kFftSize; }

double CPowerSpectrum::bandDb (double lo, double hi) const
{
	double sum = 0.0;
	int n = 0;
	for (std::size_t k = 0; k < m_power.size (); ++k)
	{
		const double f = k * binHz ();
		if (f >= lo && f < hi)
		{
			sum += m_power[k];
			++n;
		}
	}
	// Dividing by max(n, 1) avoids a zero divide when no bin falls in the band, and 1e-300 keeps
	// log10 finite for zero power.
	return 10.0 * std::log10 (sum / std::max (n, 1) + 1e-300);
}

double CPowerSpectrum::energyDb (double lo, double hi) const
{
	double sum = 0.0;
	for (std::size_t k = 0; k < m_power.size (); ++k)
	{
		const double f = k * binHz ();
		if (f >= lo && f < hi)
			sum += m_power[k];
	}
	// Not averaged, so a wider band gives a larger value. The bin width turns the sum into an
	// approximate integral.
	return 10.0 * std::log10 (sum * binHz () + 1e-300);
}

std::vector<double> CPowerSpectrum::thirdOctavesDb (double lo, double hi) const
{
	std::vector<double> out;
	// Centres step by 2^(1/3) with band edges at ±1/6 octave. The 1.001 factor lets a centre that
	// lands on hi despite rounding still count. lo 100 and hi 18000 give 23 bands, the last
	// centred near 16.1 kHz.
	for (double centre = lo; centre <= hi * 1.001; centre *= std::pow (2.0, 1.0 / 3.0))
		out.push_back (
		    bandDb (centre * std::pow (2.0, -1.0 / 6.0), centre * std::pow (2.0, 1.0 / 6.0)));
	return out;
}

double CPowerSpectrum::loudnessDb () const
{
	static std::map<int, std::vector<double>> weightsByRate;
	// operator[] creates an empty vector on a rate's first call; it is then filled once.
	std::vector<double>& weights = weightsByRate[m_nSampleRate];
	if (weights.empty ())
		for (std::size_t k = 0; k < m_power.size (); ++k)
			weights.push_back (loudnessWeight (k * binHz ()));
	double weighted = 0.0;
	double reference = 0.0;
	for (std::size_t k = 0; k < m_power.size (); ++k)
	{
		weighted += m_power[k] * weights[k];
		reference += weights[k];
	}
	// Normalised by the weight sum. A unit impulse has power 1 in every bin, so weighted equals
	// reference and the result is 0 dB.
	return 10.0 * std::log10 (weighted / reference);
}

double onsetSeconds (const double* taps, int sampleRate)
{
	double peak = 0.0;
	for (int i = 0; i < Ferrowind::CabinetBank::kTableLength; ++i)
		peak = std::max (peak, std::fabs (taps[i]));
	int i = 0;
	// Scans for the first tap with at least 10% of the absolute peak. At 96 kHz, index 48 gives
	// 0.5 ms.
	while (std::fabs (taps[i]) < 0.1 * peak)
		++i;
	return static_cast<double> (i) / sampleRate;
}

} // namespace bank

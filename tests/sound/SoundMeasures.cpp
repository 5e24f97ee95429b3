/*
 * Measures for rendered mono signals, and the test signals they are run on. One shared radix-2 FFT
 * underlies the spectral figures. thirdOctaveLevels bands one long tapered transform, and
 * offHarmonicDb splits a Kaiser spectrum into energy near harmonics of f0 and the rest.
 * delaySamples finds a cross-correlation peak, and switchTransient compares Hann frames of a
 * switched render against both steady renders and a set of ideal crossfades. The generators make
 * sines, a log sweep, a synthetic guitar phrase and plucks; the last two are scaled so their peak
 * sits at kMinus12dBFS.
 */
#include "tests/sound/SoundMeasures.h"

#include "tools/demo/CPluckedString.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace Ferrowind::Sound {

namespace {

using Complex = std::complex<double>;

// In place, radix 2, forward; n a power of two. The twiddles of the last size are kept: the
// measures transform thousands of frames of one size in a row.
void fft (std::vector<Complex>& x)
{
	// n must be a power of two; a size of 1 passes through unchanged.
	const size_t n = x.size ();
	// The cache is per thread, so tests transforming different sizes at the same time do not share
	// it; it is rebuilt only when n changes.
	thread_local std::vector<Complex> twiddle;
	if (twiddle.size () != n / 2)
	{
		twiddle.resize (n / 2);
		for (size_t k = 0; k < n / 2; ++k)
			twiddle[k] = std::polar (1.0, -2 * std::numbers::pi * double (k) / double (n));
	}
	// Bit-reversal permutation: j counts in reversed bit order by clearing the top set bits and
	// then setting the next one. For example, with n = 8, i = 1 (001) pairs with j = 4 (100).
	// Swapping only when i < j moves each pair once.
	for (size_t i = 1, j = 0; i < n; ++i)
	{
		size_t bit = n >> 1;
		for (; j & bit; bit >>= 1)
			j ^= bit;
		j ^= bit;
		if (i < j)
			std::swap (x[i], x[j]);
	}
	// A butterfly of size len uses every stride-th entry of the size-n table, since e^(-2πik/len)
	// equals twiddle[k·n/len].
	for (size_t len = 2; len <= n; len <<= 1)
	{
		const size_t stride = n / len;
		for (size_t i = 0; i < n; i += len)
			for (size_t k = 0; k < len / 2; ++k)
			{
				const Complex w = twiddle[k * stride];
				const Complex u = x[i + k];
				const Complex v = x[i + k + len / 2] * w;
				x[i + k] = u + v;
				x[i + k + len / 2] = u - v;
			}
	}
}

// Power series for I0: each term is the previous one times (x/2k)², and the loop stops once a term
// falls below 1e-17 of the sum, or after 199 terms.
double besselI0 (double x)
{
	double sum = 1, term = 1;
	for (int k = 1; k < 200 && term > 1e-17 * sum; ++k)
	{
		const double f = x / (2.0 * k);
		term *= f * f;
		sum += term;
	}
	return sum;
}

// Symmetric window: r runs from -1 at i = 0 to +1 at i = n - 1, so w is 1 at the centre and
// 1/I0(beta) at both ends. n must be at least 2, since the code divides by n - 1.
std::vector<double> kaiser (size_t n, double beta)
{
	std::vector<double> w (n);
	const double norm = besselI0 (beta);
	for (size_t i = 0; i < n; ++i)
	{
		const double r = 2.0 * double (i) / double (n - 1) - 1.0;
		// The max with 0 keeps 1 - r² from rounding slightly negative at the ends.
		w[i] = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / norm;
	}
	return w;
}

// Periodic Hann: dividing by n rather than n - 1 makes w[0] = 0 while the last sample stays above
// zero.
std::vector<double> hann (size_t n)
{
	std::vector<double> w (n);
	for (size_t i = 0; i < n; ++i)
		w[i] = 0.5 - 0.5 * std::cos (2 * std::numbers::pi * double (i) / double (n));
	return w;
}

// |X[k]|^2 for k = 0..n/2 of s[from..from + n) under the window.
std::vector<double> powerSpectrum (const Signal& s, size_t from, const std::vector<double>& window)
{
	const size_t n = window.size ();
	std::vector<Complex> x (n);
	for (size_t i = 0; i < n; ++i)
		x[i] = from + i < s.size () ? window[i] * double (s[from + i]) : 0.0;
	fft (x);
	std::vector<double> p (n / 2 + 1);
	for (size_t k = 0; k <= n / 2; ++k)
		p[k] = std::norm (x[k]);
	return p;
}

double energy (const Signal& s, size_t from, size_t n)
{
	double e = 0;
	// Stops at the end of s, so a window reaching past it counts only the samples that exist.
	for (size_t i = from; i < from + n && i < s.size (); ++i)
		e += double (s[i]) * s[i];
	return e;
}

} // namespace

// Takes a power ratio. Zero, negative or NaN ratios fail the test and give a -200 dB floor.
double toDb (double ratio) { return ratio > 0 ? 10.0 * std::log10 (ratio) : -200.0; }

Signal sine (double hz, double rate, int frames, double level)
{
	Signal s (static_cast<size_t> (frames));
	for (size_t i = 0; i < s.size (); ++i)
		s[i] =
		    static_cast<float> (level * std::sin (2 * std::numbers::pi * hz * double (i) / rate));
	return s;
}

Signal guitarPhrase (double rate, double seconds)
{
	Signal s (static_cast<size_t> (seconds * rate));
	// MIDI notes: an E minor line, then chords, over and over.
	const int phrase[][3] = {{40, 0, 0},   {47, 0, 0},   {52, 0, 0},   {55, 0, 0},
	                         {40, 47, 52}, {45, 52, 57}, {43, 50, 55}, {64, 67, 71}};
	std::vector<double> mix (s.size ());
	// A new entry starts every half second and rings for three steps (1.5 s), so up to three
	// entries overlap. Zeros in the table are empty voices.
	const auto step = static_cast<size_t> (0.5 * rate);
	for (size_t start = 0, n = 0; start < s.size (); start += step, ++n)
		for (int note : phrase[n % std::size (phrase)])
		{
			if (note == 0)
				continue;
			// Equal-tempered pitch: note 69 is 440 Hz, so note 40 is about 82.4 Hz.
			const double f0 = 440.0 * std::pow (2.0, (note - 69) / 12.0);
			// Partials stop below 0.45 of the rate, or at the 40th. At 48 kHz, note 40 gets all 40
			// partials, up to about 3.3 kHz.
			for (int h = 1; h * f0 < 0.45 * rate && h <= 40; ++h)
			{
				// Brighter partials die sooner, as on a string.
				const double a = 1.0 / h, decay = 2.0 + 0.4 * h;
				const double phase = 0.7 * h * h;
				for (size_t i = start; i < std::min (s.size (), start + 3 * step); ++i)
				{
					const double t = double (i - start) / rate;
					mix[i] += a * std::exp (-decay * t) *
					          std::sin (2 * std::numbers::pi * h * f0 * t + phase);
				}
			}
		}
	double peak = 0;
	for (double v : mix)
		peak = std::max (peak, std::fabs (v));
	// Dividing by the peak puts the largest sample at exactly kMinus12dBFS.
	for (size_t i = 0; i < s.size (); ++i)
		s[i] = static_cast<float> (mix[i] * kMinus12dBFS / peak);
	return s;
}

Signal plucks (double rate, int frames, double everySeconds, double firstSeconds)
{
	Demo::CPluckedString string (rate, 100.0, 0.25);
	Signal s (static_cast<size_t> (frames));
	// `every` is used as the modulus below, so it must round to at least one sample.
	const auto every = static_cast<long> (std::lround (everySeconds * rate));
	const auto first = static_cast<long> (std::lround (firstSeconds * rate));
	std::vector<double> mix (s.size ());
	uint32_t seed = 7;
	for (long i = 0; i < frames; ++i)
	{
		// Plucks fall on samples first, first + every, and so on. The seed goes up with each
		// pluck, so plucks differ from one another but every run is the same.
		if (i >= first && (i - first) % every == 0)
			string.pluck ({110.0, 1.0, 0.13, 0.8, 0.2, 2.5, seed++});
		mix[static_cast<size_t> (i)] = string.process ();
	}
	// Starting at 1e-9 keeps the scale finite when no pluck falls within `frames`.
	double peak = 1e-9;
	for (double v : mix)
		peak = std::max (peak, std::fabs (v));
	for (size_t i = 0; i < s.size (); ++i)
		s[i] = static_cast<float> (mix[i] * kMinus12dBFS / peak);
	return s;
}

Signal logSweep (double rate, double seconds, double level)
{
	constexpr double kLow = 20.0, kHigh = 20000.0;
	const double k = std::log (kHigh / kLow);
	Signal s (static_cast<size_t> (seconds * rate));
	for (size_t i = 0; i < s.size (); ++i)
	{
		const double t = double (i) / rate;
		// The instantaneous frequency is 20·e^(t·k/seconds) Hz, and this is its integral. It
		// reaches 20 kHz at t = seconds and spends equal time in each octave.
		const double phase =
		    2 * std::numbers::pi * kLow * seconds / k * (std::exp (t * k / seconds) - 1);
		s[i] = static_cast<float> (level * std::sin (phase));
	}
	return s;
}

std::vector<double> thirdOctaveLevels (const Signal& s, double rate, size_t from, double topHz)
{
	// One transform of the whole span: bins of a fraction of a hertz, so that even the 40 Hz band
	// sums the same stretch of spectrum at any rate. Short tapers keep the cut ends out of it.
	const size_t length = s.size () > from ? s.size () - from : 0;
	// Zero-pads to the next power of two. For example, 3.8 s at 48 kHz (182,400 samples) becomes
	// 262,144, which gives bins of about 0.18 Hz.
	size_t n = 1;
	while (n < length)
		n *= 2;
	// Raised-cosine tapers of 20 ms at each end, or half the span when the span is shorter than 40
	// ms.
	const size_t taper = std::min (length / 2, static_cast<size_t> (0.02 * rate));
	std::vector<Complex> x (n);
	double windowPower = 0;
	for (size_t i = 0; i < length; ++i)
	{
		const size_t edge = std::min (i, length - 1 - i);
		const double w =
		    edge < taper ? 0.5 - 0.5 * std::cos (std::numbers::pi * double (edge) / double (taper))
		                 : 1.0;
		x[i] = w * double (s[from + i]);
		windowPower += w * w;
	}
	fft (x);
	// Mean square per band: the same figure for the same sound at any rate.
	const double norm = 2.0 / (double (n) * std::max (windowPower, 1.0));
	std::vector<double> levels;
	// Band -14 is centred at 1000·2^(-14/3) ≈ 39.4 Hz, the 40 Hz band. Bands continue until a
	// centre passes topHz by more than 1%.
	for (int band = -14; 1000.0 * std::pow (2.0, band / 3.0) <= topHz * 1.01; ++band)
	{
		const double centre = 1000.0 * std::pow (2.0, band / 3.0);
		const double lo = centre * std::pow (2.0, -1.0 / 6.0),
		             hi = centre * std::pow (2.0, 1.0 / 6.0);
		double sum = 0;
		// Sums the bins whose frequency k·rate/n lies in [lo, hi), with edges 1/6 octave either
		// side of the centre, and stops below Nyquist.
		for (auto k = static_cast<size_t> (std::ceil (lo * double (n) / rate));
		     k < n / 2 && double (k) * rate / double (n) < hi; ++k)
			sum += std::norm (x[k]);
		// The 1e-30 keeps log10 finite for a band with no energy.
		levels.push_back (10.0 * std::log10 (norm * sum + 1e-30));
	}
	return levels;
}

double worstDifferenceDb (const std::vector<double>& a, const std::vector<double>& b)
{
	double worst = 0;
	// Only the length of the shorter list is compared; the result is 0 when either list is empty.
	for (size_t i = 0; i < std::min (a.size (), b.size ()); ++i)
		worst = std::max (worst, std::fabs (a[i] - b[i]));
	return worst;
}

double delaySamples (const Signal& delayed, const Signal& reference, int maxLag)
{
	// Padding to at least the sum of both lengths makes the circular correlation equal the linear
	// one at every lag.
	size_t n = 1;
	while (n < delayed.size () + reference.size ())
		n *= 2;
	std::vector<Complex> x (n), y (n);
	for (size_t i = 0; i < reference.size (); ++i)
		x[i] = reference[i];
	for (size_t i = 0; i < delayed.size (); ++i)
		y[i] = delayed[i];
	fft (x);
	fft (y);
	// The inverse transform of Y conj(X), through the forward one: conj(fft(conj(.))).
	for (size_t k = 0; k < n; ++k)
		y[k] = std::conj (y[k] * std::conj (x[k]));
	fft (y);
	const auto at = [&] (long lag) {
		// Negative lags wrap to the top of the buffer: lag -1 reads y[n - 1].
		return y[static_cast<size_t> ((lag + long (n)) % long (n))].real ();
	};
	// Starts at lag 0, and only a strictly larger value replaces the best, so a tie keeps the
	// earlier lag.
	long best = 0;
	for (long lag = -maxLag; lag <= maxLag; ++lag)
		if (at (lag) > at (best))
			best = lag;
	// A parabola through the peak and its neighbours places it between samples.
	const double l = at (best - 1), c = at (best), r = at (best + 1);
	const double curve = l - 2 * c + r;
	// A negative curve means a real maximum, and the vertex offset is clamped to half a sample.
	// For example, l = 0.5, c = 1, r = 0.7 gives curve -0.8 and offset 0.125.
	const double offset = curve < 0 ? std::clamp (0.5 * (l - r) / curve, -0.5, 0.5) : 0.0;
	return double (best) + offset;
}

double offHarmonicDb (const Signal& s, double rate, double f0, size_t from, size_t length,
                      double bandHz)
{
	// The transform needs `length` to be a power of two.
	const auto p = powerSpectrum (s, from, kaiser (length, 20.0));
	const double binHz = rate / double (length);
	// The window's main lobe is +-6.4 bins wide at this beta.
	const double band = std::max (bandHz, 8.0 * binHz);
	double harmonic = 0, other = 0;
	for (size_t k = 0; k < p.size (); ++k)
	{
		const double hz = double (k) * binHz;
		if (hz < 20.0)
			continue;
		// The nearest harmonic number is at least 1, so bins between 20 Hz and f0/2 are judged
		// against the fundamental.
		const double h = std::max (1.0, std::round (hz / f0));
		if (std::fabs (hz - h * f0) <= band)
			harmonic += p[k];
		else
			other += p[k];
	}
	return toDb (other / harmonic);
}

Transient switchTransient (const Signal& switched, const Signal& a, const Signal& b, double rate,
                           size_t at)
{
	Transient t;
	constexpr size_t kFrame = 1024, kHop = 128;
	const auto window = hann (kFrame);
	// The spectral check runs to 200 ms after the switch; the settling check below runs to 300 ms.
	const size_t end = std::min (switched.size (), at + static_cast<size_t> (0.2 * rate));

	// What an ideal switch may hold besides either steady state: a plain 5 ms crossfade from a to
	// b, starting anywhere in the 45 ms after the change.
	std::vector<Signal> ideal;
	const auto fade = static_cast<size_t> (0.005 * rate);
	// Nineteen crossfades, starting every 2.5 ms from 0 to 45 ms after `at`.
	for (double ms = 0; ms <= 45.0; ms += 2.5)
		ideal.push_back (crossfade (a, b, at + static_cast<size_t> (ms * 0.001 * rate), fade));

	// The first frame starts one frame before the switch (or at 0), so it holds only audio from
	// before the switch. Frames hop 128 samples while they fit before `end`.
	for (size_t from = at >= kFrame ? at - kFrame : 0; from + kFrame <= end; from += kHop)
	{
		const auto ps = powerSpectrum (switched, from, window);
		const auto pa = powerSpectrum (a, from, window);
		const auto pb = powerSpectrum (b, from, window);
		std::vector<double> allowed (ps.size ());
		double steady = 0;
		for (size_t k = 0; k < ps.size (); ++k)
		{
			allowed[k] = std::max (pa[k], pb[k]);
			// `steady` sums only the larger of the two steady spectra, before the crossfades widen
			// `allowed`; it is the reference for the excess.
			steady += allowed[k];
		}
		for (const auto& c : ideal)
		{
			const auto pc = powerSpectrum (c, from, window);
			for (size_t k = 0; k < ps.size (); ++k)
				allowed[k] = std::max (allowed[k], pc[k]);
		}
		double excess = 0;
		for (size_t k = 0; k < ps.size (); ++k)
			excess += std::max (0.0, ps[k] - allowed[k]);
		t.excessDb = std::max (t.excessDb, toDb (excess / steady));
	}

	// Settling and loudness in windows of about 5 ms.
	constexpr size_t kWindow = 256, kStep = 64;
	const size_t last = std::min (switched.size (), at + static_cast<size_t> (0.3 * rate));
	// `settled` becomes the end of the last window whose residual against b is above -40 dB of b's
	// energy. A late spike therefore pushes settling out, even after quiet windows.
	size_t settled = at;
	for (size_t from = at; from + kWindow <= last; from += kStep)
	{
		double residual = 0;
		for (size_t i = from; i < from + kWindow; ++i)
		{
			const double d = double (switched[i]) - b[i];
			residual += d * d;
		}
		const double eb = energy (b, from, kWindow);
		if (toDb (residual / eb) > -40.0)
			settled = from + kWindow;
		// Overshoot is judged only within the 200 ms span of the spectral check.
		if (from + kWindow <= end)
		{
			const double louder = std::max (energy (a, from, kWindow), eb);
			t.overshootDb =
			    std::max (t.overshootDb, toDb (energy (switched, from, kWindow) / louder));
		}
	}
	// For example, settled = at + 1,280 at 48 kHz gives 26.7 ms.
	t.settleMs = 1000.0 * double (settled - at) / rate;
	return t;
}

Signal crossfade (const Signal& a, const Signal& b, size_t at, size_t fadeSamples)
{
	// The output takes a's length, so b must be at least as long.
	Signal s (a.size ());
	for (size_t i = 0; i < s.size (); ++i)
	{
		double g = 1;
		// Past the fade the output is only b; before `at` it is only a. With fadeSamples 240, i =
		// at + 60 gives g = 0.75. With fadeSamples 0 the first branch already takes i = at, so
		// nothing is divided by zero.
		if (i >= at + fadeSamples)
			g = 0;
		else if (i >= at)
			g = 1.0 - double (i - at) / double (fadeSamples);
		s[i] = static_cast<float> (g * a[i] + (1 - g) * b[i]);
	}
	return s;
}

} // namespace Ferrowind::Sound

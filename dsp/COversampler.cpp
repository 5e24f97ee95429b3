#include "dsp/COversampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <emmintrin.h>
#include <numbers>

namespace Ferrowind::Dsp {

namespace {

double besselI0 (double x)
{
	double sum = 1.0, term = 1.0;
	for (int k = 1; k < 100 && term > 1e-17 * sum; ++k)
	{
		const double f = x / (2.0 * k);
		term *= f * f;
		sum += term;
	}
	return sum;
}

// sum a[i] b[i] for i < n, two lanes at a time.
inline double dot (const double* a, const double* b, int n)
{
	__m128d s0 = _mm_setzero_pd ();
	__m128d s1 = _mm_setzero_pd ();
	int i = 0;
	for (; i + 4 <= n; i += 4)
	{
		s0 = _mm_add_pd (s0, _mm_mul_pd (_mm_loadu_pd (a + i), _mm_loadu_pd (b + i)));
		s1 = _mm_add_pd (s1, _mm_mul_pd (_mm_loadu_pd (a + i + 2), _mm_loadu_pd (b + i + 2)));
	}
	for (; i + 2 <= n; i += 2)
		s0 = _mm_add_pd (s0, _mm_mul_pd (_mm_loadu_pd (a + i), _mm_loadu_pd (b + i)));
	s0 = _mm_add_pd (s0, s1);
	double sum = _mm_cvtsd_f64 (_mm_add_sd (s0, _mm_unpackhi_pd (s0, s0)));
	for (; i < n; ++i)
		sum += a[i] * b[i];
	return sum;
}

// Passband edge of the whole cascade, as a fraction of the base rate.
constexpr double kPassband = 0.4;
constexpr double kAttenuationDb = 100.0;

} // namespace

CHalfBandStage::CHalfBandStage (double transition, double attenuationDb)
{
	// Kaiser's estimate of the length, rounded up to 4K + 3 taps.
	const double taps = (attenuationDb - 7.95) / (14.36 * transition) + 1.0;
	const int k = std::max (0, static_cast<int> (std::ceil ((taps - 3.0) / 4.0)));
	m_nHalfTaps = k + 1;
	m_pTaps = std::make_unique<double[]> (m_nHalfTaps);
	const double beta = 0.1102 * (attenuationDb - 8.7);
	const double half = centre () + 1.0;
	double sum = 0.0;
	for (int q = 0; q < m_nHalfTaps; ++q)
	{
		const double t = 2.0 * q + 1.0;
		const double sinc = std::sin (std::numbers::pi * t / 2.0) / (std::numbers::pi * t / 2.0);
		const double r = t / half;
		const double window = besselI0 (beta * std::sqrt (1.0 - r * r)) / besselI0 (beta);
		m_pTaps[q] = 0.5 * sinc * window;
		sum += 2.0 * m_pTaps[q];
	}
	// The odd taps of a half-band filter sum to one half: unity gain at DC either way.
	for (int q = 0; q < m_nHalfTaps; ++q)
		m_pTaps[q] *= 0.5 / sum;
	// Both sides in history order, for a plain dot product: offsets centre .. 1, then 1 .. centre.
	m_pFullTaps = std::make_unique<double[]> (2 * m_nHalfTaps);
	for (int q = 0; q < m_nHalfTaps; ++q)
	{
		m_pFullTaps[m_nHalfTaps - 1 - q] = m_pTaps[q];
		m_pFullTaps[m_nHalfTaps + q] = m_pTaps[q];
	}

	m_nLength = 2 * m_nHalfTaps;
	m_pUp = std::make_unique<double[]> (2 * m_nLength);
	m_pDownEven = std::make_unique<double[]> (2 * m_nLength);
	m_pDownOdd = std::make_unique<double[]> (2 * m_nLength);
	reset ();
}

void CHalfBandStage::reset ()
{
	std::fill_n (m_pUp.get (), 2 * m_nLength, 0.0);
	std::fill_n (m_pDownEven.get (), 2 * m_nLength, 0.0);
	std::fill_n (m_pDownOdd.get (), 2 * m_nLength, 0.0);
	m_nUpPos = m_nDownPos = 0;
}

void CHalfBandStage::copyHistory (const CHalfBandStage& other)
{
	if (other.m_nLength != m_nLength)
		return;
	std::copy_n (other.m_pUp.get (), 2 * m_nLength, m_pUp.get ());
	std::copy_n (other.m_pDownEven.get (), 2 * m_nLength, m_pDownEven.get ());
	std::copy_n (other.m_pDownOdd.get (), 2 * m_nLength, m_pDownOdd.get ());
	m_nUpPos = other.m_nUpPos;
	m_nDownPos = other.m_nDownPos;
}

void CHalfBandStage::interpolate (double x, double* out2)
{
	m_nUpPos = (m_nUpPos == 0 ? m_nLength : m_nUpPos) - 1;
	m_pUp[m_nUpPos] = m_pUp[m_nUpPos + m_nLength] = x;
	const double* p = m_pUp.get () + m_nUpPos; // p[j] = x[m - j]
	out2[0] = 2.0 * dot (m_pFullTaps.get (), p, m_nLength);
	out2[1] = p[m_nHalfTaps - 1];
}

double CHalfBandStage::decimate (const double* in2)
{
	m_nDownPos = (m_nDownPos == 0 ? m_nLength : m_nDownPos) - 1;
	m_pDownEven[m_nDownPos] = m_pDownEven[m_nDownPos + m_nLength] = in2[0];
	m_pDownOdd[m_nDownPos] = m_pDownOdd[m_nDownPos + m_nLength] = in2[1];
	const double* e = m_pDownEven.get () + m_nDownPos;
	const double* o = m_pDownOdd.get () + m_nDownPos;
	return dot (m_pFullTaps.get (), e, m_nLength) + 0.5 * o[m_nHalfTaps];
}

CLowpassDecimator::CLowpassDecimator (double passband, double stopband, double attenuationDb)
{
	// At the higher rate the edges are halved.
	const double transition = (stopband - passband) / 2.0;
	const double cutoff = (stopband + passband) / 4.0;
	const double estimate = (attenuationDb - 7.95) / (14.36 * transition) + 1.0;
	m_nTaps = static_cast<int> (std::ceil (estimate)) | 1;
	m_pTaps = std::make_unique<double[]> (m_nTaps);
	const double beta = 0.1102 * (attenuationDb - 8.7);
	const int c = centre ();
	double sum = 0.0;
	for (int n = 0; n < m_nTaps; ++n)
	{
		const double t = n - c;
		const double x = 2.0 * std::numbers::pi * cutoff * t;
		const double sinc = t == 0 ? 2.0 * cutoff : std::sin (x) / (std::numbers::pi * t);
		const double r = t / (c + 1.0);
		m_pTaps[n] = sinc * besselI0 (beta * std::sqrt (1.0 - r * r)) / besselI0 (beta);
		sum += m_pTaps[n];
	}
	for (int n = 0; n < m_nTaps; ++n)
		m_pTaps[n] /= sum;
	m_pHistory = std::make_unique<double[]> (2 * m_nTaps + 2);
	reset ();
}

void CLowpassDecimator::reset ()
{
	std::fill_n (m_pHistory.get (), 2 * m_nTaps + 2, 0.0);
	m_nPos = 0;
}

void CLowpassDecimator::copyHistory (const CLowpassDecimator& other)
{
	if (other.m_nTaps != m_nTaps)
		return;
	std::copy_n (other.m_pHistory.get (), 2 * m_nTaps + 2, m_pHistory.get ());
	m_nPos = other.m_nPos;
}

double CLowpassDecimator::decimate (const double* in2)
{
	// Two samples in, newest first; the ring is kept twice over (length taps + 1, even).
	const int length = m_nTaps + 1;
	for (int j = 0; j < 2; ++j)
	{
		m_nPos = (m_nPos == 0 ? length : m_nPos) - 1;
		m_pHistory[m_nPos] = m_pHistory[m_nPos + length] = in2[j];
	}
	// The output belongs to the first sample of the pair, as with the half-band stages.
	return dot (m_pTaps.get (), m_pHistory.get () + m_nPos + 1, m_nTaps);
}

COversampler::COversampler (int factor)
: m_nFactor (std::clamp (factor, 1, kMaxFactor)), m_nStages (0), m_nLatency (0), m_nPad (0)
{
	assert ((factor & (factor - 1)) == 0);
	for (int f = m_nFactor; f > 1; f /= 2)
		++m_nStages;
	int topDelay = 0;
	for (int i = 0; i < m_nStages; ++i)
	{
		// Stage i runs between 2^i and 2^(i+1) times the base rate, whose half is 2^i. Up, the
		// images of the passband must be in the stopband; down, whatever would fold below half
		// the base rate.
		const double scale = 1.0 / double (1 << i);
		m_pUpStages[i] = std::make_unique<CHalfBandStage> (0.5 - kPassband * scale, kAttenuationDb);
		int downCentre = 0;
		if (i == 0)
		{
			m_pLastDown = std::make_unique<CLowpassDecimator> (kPassband, 0.5, kAttenuationDb);
			downCentre = m_pLastDown->centre ();
		}
		else
		{
			m_pDownStages[i] = std::make_unique<CHalfBandStage> (
			    0.5 - (kPassband + 0.5) * 0.5 * scale, kAttenuationDb);
			downCentre = m_pDownStages[i]->centre ();
		}
		// In samples of the stage's higher rate.
		topDelay += (m_pUpStages[i]->centre () + downCentre) * (m_nFactor >> (i + 1));
	}
	m_nPad = (m_nFactor - topDelay % m_nFactor) % m_nFactor;
	m_nLatency = (topDelay + m_nPad) / m_nFactor;
}

COversampler::~COversampler () = default;

void COversampler::reset ()
{
	for (int i = 0; i < m_nStages; ++i)
	{
		m_pUpStages[i]->reset ();
		if (m_pDownStages[i])
			m_pDownStages[i]->reset ();
	}
	if (m_pLastDown)
		m_pLastDown->reset ();
	std::fill (std::begin (m_dPad), std::end (m_dPad), 0.0);
}

void COversampler::copyHistory (const COversampler& other)
{
	if (other.m_nFactor != m_nFactor)
		return;
	for (int i = 0; i < m_nStages; ++i)
	{
		m_pUpStages[i]->copyHistory (*other.m_pUpStages[i]);
		if (m_pDownStages[i])
			m_pDownStages[i]->copyHistory (*other.m_pDownStages[i]);
	}
	if (m_pLastDown)
		m_pLastDown->copyHistory (*other.m_pLastDown);
	std::copy (std::begin (other.m_dPad), std::end (other.m_dPad), std::begin (m_dPad));
}

const double* COversampler::up (double x)
{
	double* a = m_dUp;
	double* b = m_dWork;
	a[0] = x;
	int count = 1;
	for (int i = 0; i < m_nStages; ++i)
	{
		for (int j = 0; j < count; ++j)
			m_pUpStages[i]->interpolate (a[j], b + 2 * j);
		std::swap (a, b);
		count *= 2;
	}
	// The padding: the last m_nPad samples of this call come out first in the next.
	double tail[kMaxFactor];
	std::copy_n (a + count - m_nPad, m_nPad, tail);
	std::copy_backward (a, a + count - m_nPad, m_dUp + count);
	std::copy_n (m_dPad, m_nPad, m_dUp);
	std::copy_n (tail, m_nPad, m_dPad);
	return m_dUp;
}

double COversampler::down (const double* top)
{
	if (m_nStages == 0)
		return top[0];
	int count = m_nFactor;
	std::copy_n (top, count, m_dWork);
	for (int i = m_nStages - 1; i > 0; --i)
	{
		count /= 2;
		for (int j = 0; j < count; ++j)
			m_dWork[j] = m_pDownStages[i]->decimate (m_dWork + 2 * j);
	}
	return m_pLastDown->decimate (m_dWork);
}

} // namespace Ferrowind::Dsp

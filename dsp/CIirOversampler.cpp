/*
 * Implements a cascade of 2x IIR half-bands, each split into two polyphase paths of first-order
 * allpass sections, with coefficients alternating between the paths. Interpolation feeds each
 * low-rate sample to both paths and interleaves their outputs; decimation feeds the two samples of
 * a pair to one path each and averages the results. runPaths runs both paths in one unrolled loop
 * for up to five sections a path; otherwise runPath runs each path alone. CIirOversamplerOf builds
 * one up and one down half-band per octave from the requested bands, chains them through two
 * scratch buffers, and sums their delays.
 */
#include "dsp/CIirOversampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Ferrowind::Dsp {

template <typename Sample>
void CIirHalfBandOf<Sample>::setDesign (const HalfBandDesign& design)
{
	m_design = design;
	m_nCount[0] = m_nCount[1] = 0;
	for (int i = 0; i < design.count; ++i)
	{
		// Coefficient i goes to path i & 1: five coefficients give path 0 coefficients 0, 2 and 4,
		// and path 1 coefficients 1 and 3.
		const int p = i & 1;
		m_dCoef[p][m_nCount[p]++] = design.coefficient[i];
	}
	reset ();
}

template <typename Sample>
void CIirHalfBandOf<Sample>::reset ()
{
	std::fill (&m_dUp[0][0], &m_dUp[0][0] + 2 * (kPathMax + 1), Sample {});
	std::fill (&m_dDown[0][0], &m_dDown[0][0] + 2 * (kPathMax + 1), Sample {});
}

template <typename Sample>
void CIirHalfBandOf<Sample>::copyHistory (const CIirHalfBandOf& other)
{
	// Only the coefficient counts are compared; on a mismatch the histories stay.
	if (other.m_design.count != m_design.count)
		return;
	std::copy (&other.m_dUp[0][0], &other.m_dUp[0][0] + 2 * (kPathMax + 1), &m_dUp[0][0]);
	std::copy (&other.m_dDown[0][0], &other.m_dDown[0][0] + 2 * (kPathMax + 1), &m_dDown[0][0]);
}

template <typename Sample>
inline Sample CIirHalfBandOf<Sample>::run (const double* c, int n, Sample* s, Sample x)
{
	// (c + w^-1) / (1 + c w^-1): y = c (x - y1) + x1.
	for (int j = 0; j < n; ++j)
	{
		// With c 0.5, input 1 and zero history: y = 0.5 * (1 - 0) + 0 = 0.5.
		const Sample y = c[j] * (x - s[j + 1]) + s[j];
		s[j] = x;
		x = y;
	}
	// Section j's output is section j + 1's input, so one slot serves both; only the last output
	// needs its own.
	s[n] = x;
	return x;
}

template <typename Sample>
template <int kSections>
inline void CIirHalfBandOf<Sample>::runPath (const double* c, Sample* s, const Sample* in,
                                             int inStride, Sample* out, int outStride, int count)
{
	// run's arithmetic, the sections' histories held in registers across the samples.
	double k[kSections];
	Sample h[kSections + 1];
	for (int j = 0; j < kSections; ++j)
		k[j] = c[j];
	for (int j = 0; j <= kSections; ++j)
		h[j] = s[j];
	for (int i = 0; i < count; ++i)
	{
		Sample x = in[i * inStride];
		for (int j = 0; j < kSections; ++j)
		{
			const Sample y = k[j] * (x - h[j + 1]) + h[j];
			h[j] = x;
			x = y;
		}
		h[kSections] = x;
		out[i * outStride] = x;
	}
	for (int j = 0; j <= kSections; ++j)
		s[j] = h[j];
}

template <typename Sample>
void CIirHalfBandOf<Sample>::runPath (const double* c, int n, Sample* s, const Sample* in,
                                      int inStride, Sample* out, int outStride, int count)
{
	// Paths of 0 or more than 5 sections take the generic per-sample loop.
	switch (n)
	{
		case 1: runPath<1> (c, s, in, inStride, out, outStride, count); return;
		case 2: runPath<2> (c, s, in, inStride, out, outStride, count); return;
		case 3: runPath<3> (c, s, in, inStride, out, outStride, count); return;
		case 4: runPath<4> (c, s, in, inStride, out, outStride, count); return;
		case 5: runPath<5> (c, s, in, inStride, out, outStride, count); return;
		default:
			for (int i = 0; i < count; ++i)
				out[i * outStride] = run (c, n, s, in[i * inStride]);
			return;
	}
}

template <typename Sample>
template <bool kDown, int kFirst, int kSecond>
inline void CIirHalfBandOf<Sample>::runPaths (const Sample* in, int count, Sample* out)
{
	// runPath's arithmetic on both paths at once: two independent recurrences to overlap.
	Sample (&hist)[2][kPathMax + 1] = kDown ? m_dDown : m_dUp;
	double k0[kFirst], k1[kSecond];
	Sample h0[kFirst + 1], h1[kSecond + 1];
	for (int j = 0; j < kFirst; ++j)
		k0[j] = m_dCoef[0][j];
	for (int j = 0; j < kSecond; ++j)
		k1[j] = m_dCoef[1][j];
	for (int j = 0; j <= kFirst; ++j)
		h0[j] = hist[0][j];
	for (int j = 0; j <= kSecond; ++j)
		h1[j] = hist[1][j];
	for (int i = 0; i < count; ++i)
	{
		// Up, both paths hear the sample; down, path 0 the second of the pair, path 1 the first.
		Sample x0 = kDown ? in[2 * i + 1] : in[i];
		Sample x1 = kDown ? in[2 * i] : in[i];
		for (int j = 0; j < kFirst; ++j)
		{
			const Sample y = k0[j] * (x0 - h0[j + 1]) + h0[j];
			h0[j] = x0;
			x0 = y;
		}
		for (int j = 0; j < kSecond; ++j)
		{
			const Sample y = k1[j] * (x1 - h1[j + 1]) + h1[j];
			h1[j] = x1;
			x1 = y;
		}
		h0[kFirst] = x0;
		h1[kSecond] = x1;
		if constexpr (kDown)
			out[i] = 0.5 * (x0 + x1);
		else
		{
			out[2 * i] = x0;
			out[2 * i + 1] = x1;
		}
	}
	for (int j = 0; j <= kFirst; ++j)
		hist[0][j] = h0[j];
	for (int j = 0; j <= kSecond; ++j)
		hist[1][j] = h1[j];
}

template <typename Sample>
template <bool kDown>
bool CIirHalfBandOf<Sample>::runPaths (const Sample* in, int count, Sample* out)
{
	// Path 0 has as many sections as path 1 or one more.
	switch (m_nCount[0] * 8 + m_nCount[1])
	{
#define FERROWIND_PATHS(a, b)                                                                      \
	case a * 8 + b: runPaths<kDown, a, b> (in, count, out); return true;
		FERROWIND_PATHS (1, 0)
		FERROWIND_PATHS (1, 1)
		FERROWIND_PATHS (2, 1)
		FERROWIND_PATHS (2, 2)
		FERROWIND_PATHS (3, 2)
		FERROWIND_PATHS (3, 3)
		FERROWIND_PATHS (4, 3)
		FERROWIND_PATHS (4, 4)
		FERROWIND_PATHS (5, 4)
		FERROWIND_PATHS (5, 5)
#undef FERROWIND_PATHS
		default: return false;
	}
}

template <typename Sample>
void CIirHalfBandOf<Sample>::interpolate (const Sample* x, int count, Sample* out)
{
	if (runPaths<false> (x, count, out))
		return;
	runPath (m_dCoef[0], m_nCount[0], m_dUp[0], x, 1, out, 2, count);
	runPath (m_dCoef[1], m_nCount[1], m_dUp[1], x, 1, out + 1, 2, count);
}

template <typename Sample>
void CIirHalfBandOf<Sample>::decimate (const Sample* in, int count, Sample* out)
{
	if (runPaths<true> (in, count, out))
		return;
	// Holds path 1's outputs until they are averaged into out.
	Sample odd[CIirOversamplerOf<Sample>::kMaxBlock];
	runPath (m_dCoef[0], m_nCount[0], m_dDown[0], in + 1, 2, out, 1, count);
	runPath (m_dCoef[1], m_nCount[1], m_dDown[1], in, 2, odd, 1, count);
	for (int i = 0; i < count; ++i)
		out[i] = 0.5 * (out[i] + odd[i]);
}

template <typename Sample>
CIirOversamplerOf<Sample>::CIirOversamplerOf (int factor, const IirOversamplerBands& bands)
: m_nFactor (std::clamp (factor, 1, kMaxFactor))
{
	assert ((factor & (factor - 1)) == 0);
	// The stage count is log2 of the factor: 8 gives 3.
	for (int f = m_nFactor; f > 1; f /= 2)
		++m_nStages;
	for (int i = 0; i < m_nStages; ++i)
	{
		// At 2^(i + 1) times the base rate the passband is passband / 2^(i + 1) of it, and the
		// stopband must start where the band's images (up) or what folds onto the band (down)
		// begin, at 2^i - passband of the base rate.
		const double transition = 0.5 - bands.passband / double (1 << i);
		m_up[i].setDesign (designHalfBandFor (transition, bands.upAttenuationDb));
		m_down[i].setDesign (designHalfBandFor (transition, bands.downAttenuationDb));
		const double scale = 1.0 / double (2 << i);
		// Delays are counted in stage i's higher-rate samples, so dividing by 2^(i + 1) converts
		// them to base-rate samples. The minus one comes from the decimated output belonging to
		// the second sample of its pair.
		m_dDelay += (m_up[i].design ().delay () + m_down[i].design ().delay () - 1.0) * scale;
	}
	m_nLatency = static_cast<int> (std::lround (m_dDelay));
}

template <typename Sample>
void CIirOversamplerOf<Sample>::reset ()
{
	for (int i = 0; i < m_nStages; ++i)
	{
		m_up[i].reset ();
		m_down[i].reset ();
	}
}

template <typename Sample>
void CIirOversamplerOf<Sample>::copyHistory (const CIirOversamplerOf& other)
{
	if (other.m_nFactor != m_nFactor)
		return;
	for (int i = 0; i < m_nStages; ++i)
	{
		m_up[i].copyHistory (other.m_up[i]);
		m_down[i].copyHistory (other.m_down[i]);
	}
}

template <typename Sample>
const Sample* CIirOversamplerOf<Sample>::up (Sample x)
{
	// m_dTop is overwritten by each call.
	up (&x, 1, m_dTop);
	return m_dTop;
}

template <typename Sample>
Sample CIirOversamplerOf<Sample>::down (const Sample* top)
{
	Sample y;
	down (top, 1, &y);
	return y;
}

template <typename Sample>
void CIirOversamplerOf<Sample>::up (const Sample* x, int count, Sample* out)
{
	assert (count * m_nFactor <= kMaxBlock);
	if (m_nStages == 0)
	{
		std::copy (x, x + count, out);
		return;
	}
	// Every stage but the last writes into the buffers, which hold half the top.
	const Sample* in = x;
	Sample* a = m_dA;
	Sample* b = m_dB;
	for (int i = 0; i < m_nStages; ++i)
	{
		// Stages ping-pong through the scratch buffers and the last writes out: with factor 8,
		// stage 0 fills A with 2 samples, stage 1 fills B with 4, and stage 2 fills out with 8.
		Sample* to = i == m_nStages - 1 ? out : a;
		m_up[i].interpolate (in, count, to);
		in = to;
		std::swap (a, b);
		count *= 2;
	}
}

template <typename Sample>
void CIirOversamplerOf<Sample>::down (const Sample* top, int count, Sample* out)
{
	assert (count * m_nFactor <= kMaxBlock);
	if (m_nStages == 0)
	{
		std::copy (top, top + count, out);
		return;
	}
	const Sample* in = top;
	Sample* a = m_dA;
	Sample* b = m_dB;
	// The top stage takes n pairs: count 1 at factor 8 gives 4 pairs, then 2, then 1.
	int n = count * m_nFactor / 2;
	for (int i = m_nStages - 1; i >= 0; --i)
	{
		Sample* to = i == 0 ? out : a;
		m_down[i].decimate (in, n, to);
		in = to;
		std::swap (a, b);
		n /= 2;
	}
}

// Explicit instantiations that match the header's extern declarations.
template class CIirHalfBandOf<double>;
template class CIirHalfBandOf<DoublePair>;
template class CIirOversamplerOf<double>;
template class CIirOversamplerOf<DoublePair>;

} // namespace Ferrowind::Dsp

#include "dsp/CAnalogFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace Ferrowind::Dsp {

namespace {

using Complex = std::complex<double>;

// Roots of c[0] + c[1] s + ... + c[n] s^n by simultaneous (Aberth) iteration; n <= 4.
int polynomialRoots (const double* c, int n, Complex* roots)
{
	if (n <= 0)
		return 0;
	double radius = 0.0;
	for (int i = 0; i < n; ++i)
		radius = std::max (radius, std::pow (std::fabs (c[i] / c[n]), 1.0 / (n - i)));
	if (radius == 0.0)
		radius = 1.0;
	for (int i = 0; i < n; ++i)
		roots[i] = std::polar (radius, 6.283185307179586 * i / n + 0.4);
	for (int iteration = 0; iteration < 200; ++iteration)
	{
		double moved = 0.0;
		for (int i = 0; i < n; ++i)
		{
			Complex p = c[n];
			Complex dp = 0.0;
			for (int k = n - 1; k >= 0; --k)
			{
				dp = dp * roots[i] + p;
				p = p * roots[i] + c[k];
			}
			if (p == 0.0)
				continue;
			const Complex ratio = p / dp;
			Complex sum = 0.0;
			for (int j = 0; j < n; ++j)
				if (j != i)
					sum += 1.0 / (roots[i] - roots[j]);
			const Complex w = ratio / (1.0 - ratio * sum);
			roots[i] -= w;
			moved = std::max (moved, std::abs (w) / std::max (std::abs (roots[i]), 1e-300));
		}
		if (moved < 1e-14)
			break;
	}
	return n;
}

Complex evaluate (const double* c, int n, Complex s)
{
	Complex v = c[n];
	for (int k = n - 1; k >= 0; --k)
		v = v * s + c[k];
	return v;
}

// Poles farther out than this (rad/s, about 16 MHz) are a leading coefficient that cancelled
// to rounding noise: the function is of lower order.
constexpr double kInfinitePole = 1e8;
// Up to about 160 kHz (rad/s): what a coefficient must matter within.
constexpr double kRelevantBand = 1e6;

} // namespace

bool CAnalogFilter::design (const TransferFunction& h, double gain, double sampleRate,
                            int glideSamples)
{
	const int n = h.order == 4 ? 4 : 3;
	double a[5];
	double b[5];
	for (int p = 0; p <= n; ++p)
	{
		a[p] = h.a[p];
		b[p] = h.b[p] * gain;
		if (!std::isfinite (a[p]) || !std::isfinite (b[p]))
			return false;
	}
	int order = n;
	while (order > 0 && a[order] == 0.0)
		--order;
	if (order == 0 || !(sampleRate > 0.0))
		return false;
	// More zeros than poles is no circuit of ours, unless the extra leading coefficients are
	// rounding noise, far below the others across the band and well beyond.
	double largest = 0.0;
	for (int p = 0; p <= order; ++p)
		largest = std::max (largest, std::fabs (b[p]) * std::pow (kRelevantBand, p));
	for (int p = order + 1; p <= n; ++p)
	{
		if (std::fabs (b[p]) * std::pow (kRelevantBand, p) > 1e-9 * largest)
			return false;
		b[p] = 0.0;
	}

	Complex roots[4];
	polynomialRoots (a, order, roots);
	double poles[kMaxTerms];
	int terms = 0;
	for (int i = 0; i < order; ++i)
	{
		if (std::abs (roots[i]) > kInfinitePole)
			continue;
		if (std::fabs (roots[i].imag ()) > 1e-9 * std::abs (roots[i]))
			return false;
		poles[terms++] = roots[i].real ();
	}
	// Slowest first, so that a glide matches the terms of two responses pole by pole.
	for (int i = 1; i < terms; ++i)
		for (int j = i; j > 0 && std::fabs (poles[j]) < std::fabs (poles[j - 1]); --j)
			std::swap (poles[j], poles[j - 1]);
	for (int i = 1; i < terms; ++i)
		if (std::fabs (poles[i] - poles[i - 1]) < 1e-9 * std::fabs (poles[i]))
			return false;

	// Residues from the polynomials as given, D'(p) including any pole at infinity.
	double da[4];
	for (int p = 1; p <= order; ++p)
		da[p - 1] = p * a[p];
	Target target {};
	const double halfStep = 0.5 / sampleRate;
	for (int i = 0; i < terms; ++i)
	{
		const double p = poles[i];
		const double r = (evaluate (b, n, p) / evaluate (da, order - 1, p)).real ();
		if (!std::isfinite (r))
			return false;
		// A pole in the right half plane (rounding in a model at a pot's end) is mirrored: the
		// same magnitude response, stable.
		target.pole[i] = -std::fabs (p) * halfStep;
		target.weight[i] = p > 0.0 ? -r : r;
	}
	for (int i = terms; i < kMaxTerms; ++i)
	{
		target.pole[i] = -1.0;
		target.weight[i] = 0.0;
	}
	// The direct term: what is left of H far above the poles (zero unless as many zeros as poles).
	const Complex far (0.0, 1e3 * kInfinitePole);
	Complex rest = evaluate (b, n, far) / evaluate (a, order, far);
	for (int i = 0; i < terms; ++i)
		rest -= target.weight[i] / (far - poles[i]);
	target.direct = rest.real ();
	if (!std::isfinite (target.direct))
		return false;

	m_dHalfStep = halfStep;
	m_Target = target;
	if (glideSamples <= 0)
		install (target, terms);
	else
	{
		m_nTerms = std::max (m_nTerms, terms);
		for (int i = 0; i < kMaxTerms; ++i)
		{
			m_dPoleStep[i] = (target.pole[i] - m_Terms[i].pole) / glideSamples;
			m_dWeightStep[i] = (target.weight[i] - m_Terms[i].weight) / glideSamples;
		}
		m_dDirectStep = (target.direct - m_dDirect) / glideSamples;
		m_nGlide = glideSamples;
	}
	return true;
}

void CAnalogFilter::designGain (double gain, int glideSamples)
{
	Target target {};
	for (int i = 0; i < kMaxTerms; ++i)
	{
		target.pole[i] = m_Terms[i].pole;
		target.weight[i] = 0.0;
	}
	target.direct = gain;
	m_Target = target;
	if (glideSamples <= 0)
	{
		install (target, 0);
		return;
	}
	for (int i = 0; i < kMaxTerms; ++i)
	{
		m_dPoleStep[i] = 0.0;
		m_dWeightStep[i] = -m_Terms[i].weight / glideSamples;
	}
	m_dDirectStep = (gain - m_dDirect) / glideSamples;
	m_nGlide = glideSamples;
}

void CAnalogFilter::install (const Target& target, int terms)
{
	for (int i = 0; i < kMaxTerms; ++i)
	{
		Term& t = m_Terms[i];
		t.pole = target.pole[i];
		t.weight = target.weight[i];
		t.derive (m_dHalfStep);
		// A term that is no longer used starts from silence when it is used again.
		if (i >= terms)
		{
			t.state = 0.0;
			m_vState[i] = _mm_setzero_pd ();
		}
	}
	m_dDirect = target.direct;
	m_nTerms = terms;
	m_nGlide = 0;
}

void CAnalogFilter::glideStep ()
{
	if (--m_nGlide == 0)
	{
		int terms = 0;
		for (int i = 0; i < kMaxTerms; ++i)
			if (m_Target.weight[i] != 0.0)
				terms = i + 1;
		install (m_Target, terms);
		return;
	}
	for (int i = 0; i < m_nTerms; ++i)
	{
		Term& t = m_Terms[i];
		t.pole += m_dPoleStep[i];
		t.weight += m_dWeightStep[i];
		t.derive (m_dHalfStep);
	}
	m_dDirect += m_dDirectStep;
}

void CAnalogFilter::Term::derive (double halfStep)
{
	inverse = 1.0 / (1.0 - pole);
	input = inverse * halfStep;
	decay = (1.0 + pole) * inverse;
	feed = (1.0 + decay) * halfStep;
}

void CAnalogFilter::settleSlowTerms (__m128d u, double rate, double samples)
{
	const __m128d hu = _mm_mul_pd (_mm_set1_pd (m_dHalfStep), u);
	for (int i = 0; i < m_nTerms; ++i)
	{
		const Term& t = m_Terms[i];
		if (!(t.pole < 0.0) || -t.pole >= rate * m_dHalfStep)
			continue;
		// At rest on u, v = -u / p; started from 0 instead, the term is short of that by a
		// free decay of the trapezoidal rule's factor per sample, which is added back.
		const double decay = std::pow ((1.0 + t.pole) / (1.0 - t.pole), samples);
		const __m128d missing = _mm_mul_pd (hu, _mm_set1_pd (-decay / t.pole));
		m_vState[i] = _mm_add_pd (m_vState[i], _mm_mul_pd (missing, _mm_set1_pd (1.0 - t.pole)));
	}
}

void CAnalogFilter::reset ()
{
	for (auto& t : m_Terms)
		t.state = 0.0;
	for (auto& s : m_vState)
		s = _mm_setzero_pd ();
}

void CAnalogFilter::copyState (const CAnalogFilter& other)
{
	for (int i = 0; i < kMaxTerms; ++i)
	{
		m_Terms[i].state = other.m_Terms[i].state;
		m_vState[i] = other.m_vState[i];
	}
}

double CAnalogFilter::pole (int i) const
{
	return m_dHalfStep > 0.0 ? m_Terms[i].pole / m_dHalfStep : 0.0;
}

double CAnalogFilter::residue (int i) const { return m_Terms[i].weight; }

} // namespace Ferrowind::Dsp

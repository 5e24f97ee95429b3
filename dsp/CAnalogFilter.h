#pragma once

#include "dsp/TransferFunction.h"

#include <emmintrin.h>

namespace Ferrowind::Dsp {

// An analogue circuit's transfer function run as a recursive filter without delay: the function
// is split into first-order terms, H(s) = d + sum r / (s - p), and each term integrated by the
// trapezoidal rule. The RC networks modelled here have real, distinct poles, so every term is
// real; each term's state is the term's own output, so a response that glides to another keeps
// its state and changes as the circuit would with a pot turned, without a step. One sample in,
// one out; latency 0. Allocates nothing.
class CAnalogFilter
{
public:
	static constexpr int kMaxTerms = 4;

	// The response of h times gain at sampleRate. It takes over at once when glideSamples is 0,
	// otherwise it glides there over that many samples (the terms' poles and weights move linearly;
	// a glide under way starts from where it stands). False, with the response unchanged, when h
	// has complex poles, more zeros than poles or non-finite coefficients.
	bool design (const TransferFunction& h, double gain, double sampleRate, int glideSamples);
	// A plain gain, no terms.
	void designGain (double gain, int glideSamples);

	double process (double x)
	{
		if (m_nGlide > 0)
			glideStep ();
		double y = m_dDirect * x;
		for (int i = 0; i < m_nTerms; ++i)
		{
			Term& t = m_Terms[i];
			// v, the term's output, is s + g (p v + x) solved for v; the next state is
			// v + g (p v + x), here from s directly, so that a sample waits on one product and
			// one sum of the last.
			const double v = t.inverse * t.state + t.input * x;
			t.state = t.decay * t.state + t.feed * x;
			y += t.weight * v;
		}
		return y;
	}

	// Two channels side by side, one per lane, each with its own state.
	__m128d processPair (__m128d x)
	{
		if (m_nGlide > 0)
			glideStep ();
		__m128d y = _mm_mul_pd (_mm_set1_pd (m_dDirect), x);
		for (int i = 0; i < m_nTerms; ++i)
		{
			const Term& t = m_Terms[i];
			__m128d& s = m_vState[i];
			const __m128d v = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (t.inverse), s),
			                              _mm_mul_pd (_mm_set1_pd (t.input), x));
			s = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (t.decay), s),
			                _mm_mul_pd (_mm_set1_pd (t.feed), x));
			y = _mm_add_pd (y, _mm_mul_pd (_mm_set1_pd (t.weight), v));
		}
		return y;
	}

	// processPair over n samples in place: the same arithmetic, with the terms held in registers.
	void processPairs (__m128d* x, int n)
	{
		switch (m_nGlide > 0 ? -1 : m_nTerms)
		{
			case 0: runTerms<0> (x, n); return;
			case 1: runTerms<1> (x, n); return;
			case 2: runTerms<2> (x, n); return;
			case 3: runTerms<3> (x, n); return;
			case 4: runTerms<4> (x, n); return;
			default:
				for (int i = 0; i < n; ++i)
					x[i] = processPair (x[i]);
				return;
		}
	}

	// For a filter started from silence `samples` ago on an input whose level (per lane) was u
	// then: the terms slower than `rate` (rad/s) lose what is left of their start from silence
	// instead of the state they would have held, so they need not wait to settle.
	void settleSlowTerms (__m128d u, double rate, double samples);

	void reset ();
	// Takes the other filter's state, term by term (its response stays).
	void copyState (const CAnalogFilter& other);

	// The poles in rad/s, ascending in magnitude; for tests.
	int termCount () const { return m_nTerms; }
	double pole (int i) const;
	double residue (int i) const;
	double direct () const { return m_dDirect; }

private:
	struct Term
	{
		double pole = -1.0;   // p times the half step (dimensionless)
		double weight = 0.0;  // r
		double inverse = 1.0; // 1 / (1 - pole)
		double input = 0.0;   // inverse times the half step: v = inverse s + input x
		double decay = 0.0;   // (1 + pole) inverse: s' = decay s + feed x
		double feed = 0.0;    // (1 + decay) times the half step
		double state = 0.0;
		void derive (double halfStep);
	};
	struct Target
	{
		double pole[kMaxTerms];
		double weight[kMaxTerms];
		double direct;
	};
	void glideStep ();
	template <int kTerms>
	void runTerms (__m128d* x, int n)
	{
		const __m128d direct = _mm_set1_pd (m_dDirect);
		__m128d s[kTerms + 1], inverse[kTerms + 1], input[kTerms + 1], decay[kTerms + 1],
		    feed[kTerms + 1], weight[kTerms + 1];
		for (int t = 0; t < kTerms; ++t)
		{
			const Term& term = m_Terms[t];
			s[t] = m_vState[t];
			inverse[t] = _mm_set1_pd (term.inverse);
			input[t] = _mm_set1_pd (term.input);
			decay[t] = _mm_set1_pd (term.decay);
			feed[t] = _mm_set1_pd (term.feed);
			weight[t] = _mm_set1_pd (term.weight);
		}
		for (int i = 0; i < n; ++i)
		{
			__m128d y = _mm_mul_pd (direct, x[i]);
			for (int t = 0; t < kTerms; ++t)
			{
				const __m128d v =
				    _mm_add_pd (_mm_mul_pd (inverse[t], s[t]), _mm_mul_pd (input[t], x[i]));
				s[t] = _mm_add_pd (_mm_mul_pd (decay[t], s[t]), _mm_mul_pd (feed[t], x[i]));
				y = _mm_add_pd (y, _mm_mul_pd (weight[t], v));
			}
			x[i] = y;
		}
		for (int t = 0; t < kTerms; ++t)
			m_vState[t] = s[t];
	}
	void install (const Target& target, int terms);

	Term m_Terms[kMaxTerms];
	__m128d m_vState[kMaxTerms] = {};
	int m_nTerms = 0;
	double m_dDirect = 1.0;
	double m_dHalfStep = 0.0; // T / 2
	// A glide: per-sample steps of each term's pole and weight and of the direct term.
	int m_nGlide = 0;
	double m_dPoleStep[kMaxTerms] = {};
	double m_dWeightStep[kMaxTerms] = {};
	double m_dDirectStep = 0.0;
	Target m_Target {};
};

} // namespace Ferrowind::Dsp

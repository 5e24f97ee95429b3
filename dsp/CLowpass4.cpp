#include "dsp/CLowpass4.h"

#include <cmath>
#include <numbers>

namespace Ferrowind::Dsp {

void CLowpass4::setCutoff (double hz, double sampleRate)
{
	// Prewarped, so the -3 dB point is where it is asked for.
	const double g = std::tan (std::numbers::pi * std::fmin (hz / sampleRate, 0.49));
	// Butterworth: Q = 1 / (2 cos(pi/8)) and 1 / (2 cos(3 pi/8)).
	const double k[2] = {2.0 * std::cos (std::numbers::pi / 8.0),
	                     2.0 * std::cos (3.0 * std::numbers::pi / 8.0)};
	for (int i = 0; i < 2; ++i)
	{
		// hp = d (x - (g + k) s1 - s2), bp = g hp + s1, lp = g bp + s2, s1' = g hp + bp and
		// s2' = g bp + lp, written out in s1, s2 and x.
		const double d = 1.0 / (1.0 + g * (g + k[i]));
		const double q = 1.0 - g * d * (g + k[i]);
		double* m = m_Sections[i].m;
		m[0] = 1.0 - 2.0 * g * d * (g + k[i]);
		m[1] = -2.0 * g * d;
		m[2] = 2.0 * g * d;
		m[3] = 2.0 * g * q;
		m[4] = 1.0 - 2.0 * g * g * d;
		m[5] = 2.0 * g * g * d;
		m[6] = g * q;
		m[7] = 1.0 - g * g * d;
		m[8] = g * g * d;
	}
}

void CLowpass4::reset ()
{
	for (Section& s : m_Sections)
	{
		s.s1 = s.s2 = 0.0;
		s.v1 = s.v2 = _mm_setzero_pd ();
	}
}

void CLowpass4::copyState (const CLowpass4& other)
{
	for (int i = 0; i < 2; ++i)
	{
		m_Sections[i].s1 = other.m_Sections[i].s1;
		m_Sections[i].s2 = other.m_Sections[i].s2;
		m_Sections[i].v1 = other.m_Sections[i].v1;
		m_Sections[i].v2 = other.m_Sections[i].v2;
	}
}

} // namespace Ferrowind::Dsp

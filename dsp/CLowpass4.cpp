#include "dsp/CLowpass4.h"

#include <cmath>
#include <numbers>

namespace Ferrowind::Dsp {

void CLowpass4::setCutoff (double hz, double sampleRate)
{
	// Prewarped, so the -3 dB point is where it is asked for.
	m_dG = std::tan (std::numbers::pi * std::fmin (hz / sampleRate, 0.49));
	// Butterworth: Q = 1 / (2 cos(pi/8)) and 1 / (2 cos(3 pi/8)).
	const double k[2] = {2.0 * std::cos (std::numbers::pi / 8.0),
	                     2.0 * std::cos (3.0 * std::numbers::pi / 8.0)};
	for (int i = 0; i < 2; ++i)
	{
		m_Sections[i].k = k[i];
		m_Sections[i].d = 1.0 / (1.0 + m_dG * (m_dG + k[i]));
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

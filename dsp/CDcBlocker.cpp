/*
 * One-pole high-pass whose pole R = 1 - 2 pi fc / fs comes from setCutoff; its state is one input
 * and one output sample.
 */
#include "dsp/CDcBlocker.h"

#include <cmath>

namespace Ferrowind::Dsp {

CDcBlocker::CDcBlocker ()
: m_dA (0.0007123792865306122), m_dR (0.9992876207134694), m_dX1 (0.0), m_dY1 (0.0)
{}

void CDcBlocker::setCutoff (double fc, double sampleRate)
{
	if (sampleRate > 0.0 && std::isfinite (sampleRate))
	{
		// Example: fc 20 at 48000 gives a of about 0.00262 and R of about 0.99738.
		m_dA = fc * 6.2831853072 / sampleRate;
		m_dR = 1.0 - m_dA;
	}
	m_dX1 = 0.0;
	m_dY1 = 0.0;
}

void CDcBlocker::process (double x)
{
	const double y = m_dR * m_dY1 + x - m_dX1;
	m_dX1 = x;
	m_dY1 = y;
}

} // namespace Ferrowind::Dsp

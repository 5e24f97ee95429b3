#include "tools/cabgen/CMicrophone.h"

#include "tools/cabgen/CResponseGrid.h"
#include "tools/cabgen/Shapes.h"

#include <algorithm>

namespace cabgen {

CMicrophone::CMicrophone (const MicrophoneFigures& figures) : m_figures (figures) {}

void CMicrophone::applyTo (std::vector<double>& power, const CResponseGrid& grid) const
{
	const MicrophoneFigures& m = m_figures;
	const Resonance presence (m.presenceHz, m.presenceQ, m.presenceDb);
	for (int k = 0; k < grid.bins (); ++k)
	{
		const double f = grid.frequency (k);
		const double top = m.topTwiceOrder > 0 ? rolloff (f, m.topHz, m.topTwiceOrder)
		                                       : lowPass2 (f, m.topHz, m.topQ);
		power[k] *= highPass1 (f, m.lowCutHz) * presence.power (f) * top;
	}
}

void CMicrophone::applyProximity (std::vector<double>& power, const CResponseGrid& grid,
                                  double radius) const
{
	// The gradient of a spherical wave is (1 + 1 / jkr) times that of a plane wave; the
	// microphone is equalised for the plane wave, so its figure-8 part rises 6 dB per octave
	// below f = c / (2 pi r).
	const double gradient = 1.0 - m_figures.omniFraction;
	for (int k = 1; k < grid.bins (); ++k)
	{ // bin 0 is cut by every low end
		const double kr = 2.0 * kPi * grid.frequency (k) / kSpeedOfSound * radius;
		const double g = gradient / kr;
		power[k] *= 1.0 + g * g;
	}
}

double CMicrophone::pattern (double cosAngle) const
{
	return m_figures.omniFraction + (1.0 - m_figures.omniFraction) * cosAngle;
}

double CMicrophone::offAxisCornerHz (double sinAngle) const
{
	// A diaphragm of radius r starts to average out a wave arriving from the side at about
	// c / (2 pi r sin angle).
	const double s = std::max (sinAngle, 0.02);
	return kSpeedOfSound / (2.0 * kPi * m_figures.diaphragmRadius * s);
}

} // namespace cabgen

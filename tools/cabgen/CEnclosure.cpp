#include "tools/cabgen/CEnclosure.h"

#include "tools/cabgen/CDriver.h"
#include "tools/cabgen/CResponseGrid.h"
#include "tools/cabgen/Shapes.h"

#include <algorithm>
#include <cmath>

namespace cabgen {

CEnclosure::CEnclosure (const EnclosureFigures& figures) : m_figures (figures) {}

void CEnclosure::applyTo (std::vector<double>& power, const CResponseGrid& grid,
                          const CDriver& driver) const
{
	const double stiffening = std::sqrt (1.0 + m_figures.boxRatio);
	const double bassHz = driver.resonanceHz () * stiffening;
	const double bassQ = driver.figures ().qts * stiffening;
	const Resonance lowMid (std::max (m_figures.lowMidHz, 1.0), m_figures.lowMidQ,
	                        m_figures.lowMidDb);
	const Resonance depthDip (std::max (m_figures.depthDipHz, 1.0), m_figures.depthDipQ,
	                          m_figures.depthDipDb);
	for (int k = 0; k < grid.bins (); ++k)
	{
		const double f = grid.frequency (k);
		power[k] *= highPass2 (f, bassHz, bassQ) * lowMid.power (f) * depthDip.power (f);
	}
}

double CEnclosure::rearPathLength (Vec3 point, Vec3 coneCentre) const
{
	// Back from the cone to the opening, out to the back edge, forward along the outside of the
	// cabinet and round the front edge nearest to the point: the side or the top.
	const EnclosureFigures& e = m_figures;
	const double toOpening = e.depth + coneCentre.x;
	const Vec3 sideEdge = {0.0, coneCentre.y + (point.y >= coneCentre.y ? 0.5 : -0.5) * e.width,
	                       point.z};
	const Vec3 topEdge = {0.0, point.y, coneCentre.z + e.height - e.coneHeight};
	const double round = std::min (0.5 * e.width + length (point - sideEdge),
	                               e.height - e.coneHeight + length (point - topEdge));
	return toOpening + e.depth + round;
}

} // namespace cabgen

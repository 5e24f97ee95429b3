/*
 * Weights each grid bin once and keeps the sum, then measures a table as the weighted mean power
 * of its spectrum. The grid is held by reference and must outlive this object.
 */
#include "tools/cabgen/CLoudness.h"

#include "tools/cabgen/CResponseGrid.h"
#include "tools/cabgen/DetMath.h"
#include "tools/cabgen/Shapes.h"

#include <cmath>

namespace cabgen {

CLoudness::CLoudness (const CResponseGrid& grid) : m_grid (grid), m_weights (grid.bins ())
{
	for (int k = 0; k < grid.bins (); ++k)
	{
		m_weights[k] = weight (grid.frequency (k));
		m_dWeightSum += m_weights[k];
	}
}

double CLoudness::weight (double f)
{
	const double guitar = highPass2 (f, 80.0, 0.7071) * lowPass1 (f, 1500.0);
	const double k = highPass2 (f, 38.0, 0.5) * highShelf1 (f, 1700.0, 1.5849); // +4 dB
	return guitar * k;
}

double CLoudness::measure (const std::vector<double>& taps) const
{
	const auto spectrum = m_grid.spectrum (taps);
	double sum = 0.0;
	for (int k = 0; k < m_grid.bins (); ++k)
		sum += norm2 (spectrum[k]) * m_weights[k];
	// Dividing by the weight sum makes a flat unit spectrum, an impulse, measure exactly 1.
	return sum / m_dWeightSum;
}

void CLoudness::normalise (std::vector<double>& taps, double targetDb) const
{
	// measure is a power, so its square root is the amplitude; a measure of 0.25 at 0 dB gives a
	// scale of 2.
	const double scale = dbToGain (targetDb) / std::sqrt (measure (taps));
	for (double& t : taps)
		t *= scale;
}

} // namespace cabgen

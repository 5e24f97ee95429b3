#include "tools/cabgen/CDriver.h"

#include "tools/cabgen/CRandom.h"
#include "tools/cabgen/CResponseGrid.h"
#include "tools/cabgen/Shapes.h"

#include <algorithm>
#include <cmath>

namespace cabgen {

CDriver::CDriver (const DriverFigures& figures, const DriverVariation& variation)
: m_figures (figures), m_dResonanceHz (figures.resonanceHz * variation.resonanceScale)
{
	for (int i = 0; i < 6; ++i)
	{
		m_ringHz[i] = figures.ringModes[i].hz * variation.modeScale[i];
		m_ringDb[i] = figures.ringModes[i].gainDb + variation.modeGainDb[i];
	}
	for (int i = 0; i < 2; ++i)
	{
		m_rockHz[i] = figures.rockingModes[i].hz * variation.modeScale[6 + i];
		m_rockDb[i] = figures.rockingModes[i].gainDb + variation.modeGainDb[6 + i];
	}
	// Sixteen modes spread over break-up to 1.8 times the roll-off, log-spaced and jittered,
	// Q 5 to 12: fixed per driver model (seeded by its name), moved a little by the take.
	std::uint64_t seed = 0;
	for (const char* c = figures.name; *c; ++c)
		seed = mixSeed (seed, static_cast<unsigned char> (*c));
	CRandom random (seed);
	constexpr int count = 16;
	const double span = 1.8 * figures.rolloffHz / figures.breakupHz;
	for (int i = 0; i < count; ++i)
	{
		const double position = (i + 0.5 + 0.4 * random.symmetric ()) / count;
		const double hz = figures.breakupHz * detPow (span, position) * variation.denseScale;
		const double q = 5.0 + 7.0 * random.uniform ();
		const double db = figures.roughnessDb * random.symmetric ();
		m_dense.push_back ({hz, q, db});
	}
}

void CDriver::applyTo (std::vector<double>& power, const CResponseGrid& grid, double sinAngle,
                       int side) const
{
	// Off the axis a ring mode is seen across a shorter path difference over the cone: its peak
	// moves up by a few per cent and weakens. A rocking mode radiates in proportion to the sine
	// of the angle, with the side's sign.
	const double shift = 1.0 + 0.06 * sinAngle;
	const double weaken = 1.0 - 0.5 * sinAngle;
	std::vector<Resonance> modes;
	const DriverMode& hump = m_figures.hump;
	modes.emplace_back (hump.hz * shift, hump.q, hump.gainDb * weaken);
	for (int i = 0; i < 6; ++i)
		modes.emplace_back (m_ringHz[i] * shift, m_figures.ringModes[i].q, m_ringDb[i] * weaken);
	for (int i = 0; i < 2; ++i)
		modes.emplace_back (m_rockHz[i], m_figures.rockingModes[i].q,
		                    m_rockDb[i] * sinAngle * side);
	// Off the axis the dense modes' phases across the cone change: ring-like ones shift and
	// weaken, rocking ones swap sign between the sides, and some that cancelled now show.
	for (std::size_t i = 0; i < m_dense.size (); ++i)
	{
		const DriverMode& m = m_dense[i];
		if (i % 2 == 0)
			modes.emplace_back (m.hz * shift, m.q, m.gainDb * weaken);
		else
			modes.emplace_back (m.hz, m.q,
			                    m.gainDb * (1.0 - sinAngle) + 2.0 * m.gainDb * sinAngle * side);
	}
	for (int k = 0; k < grid.bins (); ++k)
	{
		const double f = grid.frequency (k);
		double p = rolloff (f, m_figures.rolloffHz, m_figures.rolloffTwiceOrder);
		for (const Resonance& mode : modes)
			p *= mode.power (f);
		power[k] *= p * directivity (f, sinAngle);
	}
}

double CDriver::directivity (double f, double sinAngle) const
{
	// Piston in a baffle, smoothed (a paper cone has no deep nulls): -3 dB at k a sin = 1.6 and
	// -9 dB per octave beyond. Above break-up the radiating area shrinks towards the dust cap,
	// which keeps the top from beaming as hard as a rigid 12" piston would.
	const double a = m_figures.coneRadius / std::sqrt (1.0 + f / m_figures.breakupHz);
	const double x = 2.0 * kPi * f / kSpeedOfSound * a * sinAngle / 1.6;
	return 1.0 / (1.0 + x * x * x);
}

double CDriver::directivityCornerHz (double sinAngle) const
{
	const double s = std::max (sinAngle, 0.02);
	return 1.6 * kSpeedOfSound / (2.0 * kPi * m_figures.coneRadius * s);
}

} // namespace cabgen

#pragma once

#include "tools/cabgen/Geometry.h"

#include <array>
#include <vector>

// The cabinet around the driver. A closed box adds the stiffness of its air to the suspension:
// the bass resonance moves up by sqrt(1 + Vas/Vb) and gains Q (the "thump" and the tight, steep
// low end), the panels and the air inside add a low-mid bump and a dip where the depth is half a
// wavelength. An open back leaves the driver at its free-air resonance and lets the rear wave,
// inverted, round the cabinet to the front, where it cancels the bass.
namespace cabgen {

class CDriver;
class CResponseGrid;

struct EnclosureFigures
{
	bool openBack;
	double boxRatio; // Vas / Vb of a closed box
	double lowMidHz, lowMidQ, lowMidDb;
	double depthDipHz, depthDipQ, depthDipDb;
	double width, height, depth; // outside, m
	double coneHeight;           // cone centre above the cabinet's base, m
	double rearGain;             // rear radiation against the front (open: inverted)
	double rearCornerHz;         // what of the rear radiation gets past the box or the chassis
};

extern const std::array<EnclosureFigures, 4> kEnclosureFigures;

class CEnclosure
{
public:
	explicit CEnclosure (const EnclosureFigures& figures);

	const EnclosureFigures& figures () const { return m_figures; }

	// Multiplies in the low end of driver and box and the box's own resonances.
	void applyTo (std::vector<double>& power, const CResponseGrid& grid,
	              const CDriver& driver) const;

	// Path of the open back's rear wave, from the back opening round the nearer edge of the
	// cabinet to a point in front (cone centre at the origin's height, baffle at x = 0).
	double rearPathLength (Vec3 point, Vec3 coneCentre) const;

private:
	EnclosureFigures m_figures;
};

} // namespace cabgen

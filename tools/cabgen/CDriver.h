#pragma once

#include <array>
#include <vector>

// The loudspeaker driver: a paper cone that moves as a piston at low frequencies and breaks up
// into bending modes above a kilohertz or so. Ring-shaped (axisymmetric) modes radiate on and
// off the axis; rocking modes cancel on the axis and show off it, with opposite sign on the two
// sides, which is why left and right of the dust cap do not sound the same. Above the first
// modes the cone's higher bending modes crowd together: a fixed, driver-specific roughness of
// narrow peaks and dips, most of what tells a recorded cabinet from an equaliser curve.
namespace cabgen {

class CResponseGrid;

struct DriverMode
{
	double hz;
	double q;
	double gainDb;
};

struct DriverFigures
{
	const char* name;
	double coneRadius;     // effective piston radius a, m
	double coneDepth;      // acoustic centre behind the baffle, m
	double resonanceHz;    // free-air resonance fs
	double qts;            // total Q at fs, driven from a valve amplifier's output
	double breakupHz;      // above it only the inner cone radiates
	double rolloffHz;      // upper limit of the cone
	int rolloffTwiceOrder; // slope of that limit, in half orders (8 = 24 dB per octave)
	DriverMode hump;       // the broad rise of the upper mids where the cone breaks up
	std::array<DriverMode, 6> ringModes;
	std::array<DriverMode, 2> rockingModes;
	double roughnessDb; // the dense higher bending modes, from break-up to the top
};

extern const std::array<DriverFigures, 4> kDriverFigures;

// A session's unit: the same model of driver, warmed up differently and slightly off its
// datasheet (a few per cent on the suspension, a per cent on the modes).
struct DriverVariation
{
	double resonanceScale = 1.0;
	std::array<double, 8> modeScale {1, 1, 1, 1, 1, 1, 1, 1};
	std::array<double, 8> modeGainDb {};
	double denseScale = 1.0;
};

class CDriver
{
public:
	CDriver (const DriverFigures& figures, const DriverVariation& variation);

	const DriverFigures& figures () const { return m_figures; }
	double resonanceHz () const { return m_dResonanceHz; }

	// Multiplies in the power radiated towards sinAngle off the axis, side +1 left, -1 right.
	void applyTo (std::vector<double>& power, const CResponseGrid& grid, double sinAngle,
	              int side) const;

	// Power of the piston directivity alone, for an angle off the axis.
	double directivity (double f, double sinAngle) const;

	// A first-order corner that stands in for the directivity in the reflections' filters.
	double directivityCornerHz (double sinAngle) const;

private:
	DriverFigures m_figures;
	double m_dResonanceHz;
	std::array<double, 6> m_ringHz;
	std::array<double, 6> m_ringDb;
	std::array<double, 2> m_rockHz;
	std::array<double, 2> m_rockDb;
	std::vector<DriverMode> m_dense; // even entries ring-like, odd ones rocking
};

} // namespace cabgen

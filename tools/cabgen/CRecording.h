#pragma once

#include "tools/cabgen/BankLayout.h"
#include "tools/cabgen/Complex.h"

#include <vector>

// One miked cabinet, assembled from its parts at one sample rate: the direct sound from the cone
// to the capsule (minimum phase, delayed by the travel time), the open back's rear wave, the
// room's first reflections and its diffuse tail. The parts are described in physical units, so
// both rate families sample the same response.
namespace cabgen {

class CResponseGrid;

// Microphone distances from the grille cloth to the front of the microphone, m.
constexpr double kDistances[3] = {0.02, 0.15, 0.45};
// Off-axis positions: swung 30 degrees round the dust cap at the same distance, aimed at it.
constexpr double kOffAxisDegrees = 30.0;

// A close take without room: the building block of the basic cabinets too.
struct CloseTake
{
	int cab = 0;
	int mic = 0;
	double distance = 0.02; // m from the grille cloth
	double degrees = 0.0;   // off the cone axis
	int side = 1;           // +1 left, -1 right
};

class CRecording
{
public:
	explicit CRecording (const CResponseGrid& grid);

	// The recorded program's 1,024 taps, faded, not yet loudness-normalised.
	std::vector<double> render (const RecordingSetup& setup) const;

	// Direct sound and, for the open back, its rear wave, advanced by trim seconds; half
	// spectrum on the grid.
	std::vector<Cx> closeTake (const CloseTake& take, double trim = 0.0) const;

	// Cone to capsule.
	static double travelTime (const CloseTake& take);

private:
	const CResponseGrid& m_grid;
};

// Raised-cosine fade over the last fadeLength of the first length taps; zero from length on.
void fadeOut (std::vector<double>& taps, int length, int fadeLength);

} // namespace cabgen

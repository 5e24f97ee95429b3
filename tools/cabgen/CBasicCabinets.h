#pragma once

#include <vector>

// The short components T1 to T20 of the basic cabinets. A: close takes of one cabinet each, cut
// to a few milliseconds, so only the speaker and its box remain. B: side signals, half the
// difference of two takes to the left and right of the cone ("Width" adds them with opposite
// signs). C: the radiation of a dust cap alone, a short presence or brightness shape for "Vol Hi".
namespace cabgen {

class CResponseGrid;

class CBasicCabinets
{
public:
	explicit CBasicCabinets (const CResponseGrid& grid);

	// Table 1..20; odd tables belong to 44.1 kHz, even ones to 96 kHz: pass the matching grid.
	std::vector<double> component (int table) const;

	// Length in taps of the low-family table (the high family's is scaled by 96 / 44.1).
	static int lowLength (int table);

private:
	const CResponseGrid& m_grid;
};

} // namespace cabgen

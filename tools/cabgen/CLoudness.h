#pragma once

#include <vector>

// The level a guitar hears through a table: the power gain for a guitar-like spectrum (flat from
// 100 Hz to 1.5 kHz, second-order below 80 Hz, falling 6 dB per octave above 1.5 kHz), weighted
// with the K curve of loudness metering (second-order high-pass at 38 Hz, Q 0.5; a +4 dB shelf
// about 1.7 kHz). A unit impulse measures 1 (0 dB); every table is scaled to 1 as well.
namespace cabgen {

class CResponseGrid;

class CLoudness
{
public:
	explicit CLoudness (const CResponseGrid& grid);

	double measure (const std::vector<double>& taps) const; // power gain, 1 for an impulse
	void normalise (std::vector<double>& taps, double targetDb = 0.0) const;

	static double weight (double f);

private:
	const CResponseGrid& m_grid;
	std::vector<double> m_weights;
	double m_dWeightSum = 0.0;
};

} // namespace cabgen

#pragma once
// Plays a score on one plucked string per instrument string and normalizes the result to a
// given peak, as a DI recording would come out of an interface.

#include "tools/demo/DemoScore.h"

#include <vector>

namespace Ferrowind::Demo {

class CDemoSynth
{
public:
	explicit CDemoSynth (double sampleRate) : m_dSampleRate (sampleRate) {}

	// The mono recording, peaking at `peak` (linear).
	std::vector<float> render (const Score& score, double peak) const;

private:
	double m_dSampleRate;
};

} // namespace Ferrowind::Demo

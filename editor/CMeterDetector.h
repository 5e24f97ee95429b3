#pragma once

#include <cstdint>

namespace Ferrowind::Editor {

// Envelope of a meter's input: peak, mean square or root mean square, with one-pole
// attack and release, shown linearly or as 60 dB mapped to 0..1. One step per drawing.
class CMeterDetector
{
public:
	void setUpDetector (float rate, float attackMs, float releaseMs, bool analogTC, uint32_t mode,
	                    bool logDisplay);
	void reset () { m_fEnvelope = 0; }
	float detect (float x);

	uint32_t m_uMode {0};
	float m_fAttackCoef {0};
	float m_fReleaseCoef {0};
	float m_fAttackMs {0};
	float m_fReleaseMs {0};
	float m_fRate {44100};
	float m_fEnvelope {0};
	bool m_bAnalogTC {false};
	bool m_bLogDisplay {false};
};

} // namespace Ferrowind::Editor

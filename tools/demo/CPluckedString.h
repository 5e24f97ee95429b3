#pragma once
// One string of a plucked instrument, Karplus-Strong with the usual extensions: a shaped noise
// burst with a pick-position comb, a two-point loss filter for damping, an allpass for fine
// tuning, and a pickup comb on the output. No latency.

#include <cstdint>
#include <vector>

namespace Ferrowind::Demo {

struct Pluck
{
	double frequency;    // Hz
	double velocity;     // 0..1, the burst's peak
	double pickPosition; // fraction of the string from the bridge, 0..0.5
	double brightness;   // 0 (soft finger) .. 1 (hard pick)
	double damping;      // loss filter weight, 0 (bright ring) .. 0.5 (dark)
	double decaySeconds; // time to fall by 60 dB
	uint32_t seed;       // noise seed, so every note is reproducible
};

class CPluckedString
{
public:
	CPluckedString (double sampleRate, double lowestFrequency, double pickupPosition);

	void pluck (const Pluck& p);
	// Damps the ringing string (a fretting hand lifting, a palm resting on the strings).
	void mute (double decaySeconds);
	double process ();

private:
	double loopGain (double decaySeconds) const;

	double m_dSampleRate;
	double m_dPickup;
	std::vector<double> m_Line;
	int m_nLength = 0;
	int m_nPos = 0;
	int m_nPickupTap = 1;
	double m_dFrequency = 0;
	double m_dDamping = 0.5;
	double m_dGain = 0;
	double m_dAllpass = 0;
	double m_dPrev = 0;
	double m_dApIn = 0;
	double m_dApOut = 0;
};

} // namespace Ferrowind::Demo

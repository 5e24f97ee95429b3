#include "tools/demo/CPluckedString.h"

#include <algorithm>
#include <cmath>

namespace Ferrowind::Demo {

namespace {

// xorshift32: the same noise on every machine and library.
double noise (uint32_t& state)
{
	state ^= state << 13;
	state ^= state >> 17;
	state ^= state << 5;
	return double (state) / 2147483648.0 - 1.0;
}

} // namespace

CPluckedString::CPluckedString (double sampleRate, double lowestFrequency, double pickupPosition)
: m_dSampleRate (sampleRate), m_dPickup (pickupPosition),
  m_Line (static_cast<size_t> (sampleRate / lowestFrequency) + 4, 0.0)
{}

double CPluckedString::loopGain (double decaySeconds) const
{
	// One pass round the loop is one period; -60 dB after f0 * T60 periods.
	return std::pow (10.0, -3.0 / (m_dFrequency * std::max (decaySeconds, 1e-3)));
}

void CPluckedString::pluck (const Pluck& p)
{
	m_dFrequency = p.frequency;
	m_dDamping = std::clamp (p.damping, 0.0, 0.5);
	m_dGain = loopGain (p.decaySeconds);

	// Loop delay = integer line + loss filter (damping samples) + allpass fraction.
	const double period = m_dSampleRate / p.frequency - m_dDamping;
	int length = static_cast<int> (std::floor (period - 0.1));
	length = std::clamp (length, 2, static_cast<int> (m_Line.size ()));
	const double fraction = period - length;
	m_dAllpass = (1.0 - fraction) / (1.0 + fraction);

	// Burst: noise through a one-pole low-pass (a soft attack is darker), then the comb of the
	// pick position, which cancels the harmonics with a node there.
	uint32_t state = p.seed * 2654435761u + 12345u;
	std::vector<double> burst (static_cast<size_t> (length));
	const double smooth = 0.85 - 0.8 * std::clamp (p.brightness, 0.0, 1.0);
	double lp = 0;
	for (double& v : burst)
		v = lp = (1.0 - smooth) * noise (state) + smooth * lp;
	const int notch = std::max (1, static_cast<int> (std::lround (p.pickPosition * length)));
	std::vector<double> shaped (burst.size ());
	double peak = 1e-9;
	for (int i = 0; i < length; ++i)
	{
		shaped[i] = burst[i] - burst[(i - notch + length) % length];
		peak = std::max (peak, std::fabs (shaped[i]));
	}
	// A string plucked while it rings keeps a little of its old motion.
	std::vector<double> previous (static_cast<size_t> (length));
	for (int i = 0; i < length; ++i)
		previous[i] = m_nLength > 0 ? m_Line[(m_nPos + i) % m_nLength] : 0.0;
	for (int i = 0; i < length; ++i)
		m_Line[i] = p.velocity * shaped[i] / peak + 0.2 * previous[i];
	m_nLength = length;
	m_nPos = 0;
	m_nPickupTap = std::clamp (static_cast<int> (std::lround (m_dPickup * length)), 1, length - 1);
	m_dPrev = m_dApIn = m_dApOut = 0;
}

void CPluckedString::mute (double decaySeconds)
{
	if (m_nLength == 0)
		return;
	m_dGain = std::min (m_dGain, loopGain (decaySeconds));
	m_dDamping = 0.5;
}

double CPluckedString::process ()
{
	if (m_nLength == 0)
		return 0.0;
	const double x = m_Line[m_nPos];
	const double lossy = m_dGain * ((1.0 - m_dDamping) * x + m_dDamping * m_dPrev);
	m_dPrev = x;
	const double tuned = m_dAllpass * lossy + m_dApIn - m_dAllpass * m_dApOut;
	m_dApIn = lossy;
	m_dApOut = tuned;
	// The pickup sees the string's motion less its reflection from the bridge.
	const double picked = tuned - m_Line[(m_nPos + m_nLength - m_nPickupTap) % m_nLength];
	m_Line[m_nPos] = tuned;
	m_nPos = (m_nPos + 1) % m_nLength;
	return picked;
}

} // namespace Ferrowind::Demo

#pragma once

#include <cstdint>

// SplitMix64: the same numbers on every platform, unlike the standard distributions.
namespace cabgen {

class CRandom
{
public:
	explicit CRandom (std::uint64_t seed) : m_uState (seed) {}

	std::uint64_t next ()
	{
		std::uint64_t z = (m_uState += 0x9E3779B97F4A7C15ull);
		z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
		z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
		return z ^ (z >> 31);
	}

	double uniform () { return static_cast<double> (next () >> 11) * (1.0 / 9007199254740992.0); }
	double symmetric () { return 2.0 * uniform () - 1.0; } // [-1, 1)

private:
	std::uint64_t m_uState;
};

// A seed from a list of small numbers (set-up digits, a session).
inline std::uint64_t mixSeed (std::uint64_t seed, std::uint64_t value)
{
	CRandom r (seed ^ (value * 0xD1B54A32D192ED03ull));
	return r.next ();
}

} // namespace cabgen

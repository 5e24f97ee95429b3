#pragma once

#include <vector>

// The whole bank in table order: T0 silent, T1 to T20 the basic cabinets' components, then two
// tables per recorded program 8 to 583, 44.1 kHz first.
namespace cabgen {

class CBank
{
public:
	std::vector<double> build () const;
};

} // namespace cabgen

#pragma once

#include "tools/cabgen/Complex.h"
#include "tools/cabgen/DetMath.h"

// Power gains |H(f)|^2 of the analogue sections the physical parts are described with, as
// rational functions of f so that no transcendental runs per frequency bin. x = f / corner.
namespace cabgen {

constexpr double kSpeedOfSound = 343.0; // m/s in air at 20 degrees C

inline double highPass1 (double f, double corner)
{
	const double x2 = (f / corner) * (f / corner);
	return x2 / (1.0 + x2);
}

inline double lowPass1 (double f, double corner)
{
	const double x2 = (f / corner) * (f / corner);
	return 1.0 / (1.0 + x2);
}

inline double highPass2 (double f, double corner, double q)
{
	const double x = f / corner;
	const double x2 = x * x;
	const double d = 1.0 - x2;
	return x2 * x2 / (d * d + x2 / (q * q));
}

inline double lowPass2 (double f, double corner, double q)
{
	const double x = f / corner;
	const double x2 = x * x;
	const double d = 1.0 - x2;
	return 1.0 / (d * d + x2 / (q * q));
}

// Roll-off of order twiceOrder / 2 (half orders allowed): 1 / (1 + x^twiceOrder).
inline double rolloff (double f, double corner, int twiceOrder)
{
	const double x = f / corner;
	double p = 1.0;
	for (int i = 0; i < twiceOrder; ++i)
		p *= x;
	return 1.0 / (1.0 + p);
}

// A resonance (peak or dip) of gainDb at hz with quality q.
struct Resonance
{
	Resonance (double hz, double q, double gainDb)
	: m_dHz (hz), m_dQ (q), m_dA (dbToGain (0.5 * gainDb))
	{}

	double power (double f) const
	{
		const double x = f / m_dHz;
		const double d = 1.0 - x * x;
		const double num = d * d + (m_dA * x / m_dQ) * (m_dA * x / m_dQ);
		const double den = d * d + (x / (m_dA * m_dQ)) * (x / (m_dA * m_dQ));
		return num / den;
	}

	double m_dHz;
	double m_dQ;
	double m_dA; // sqrt of the linear peak gain
};

// First-order shelf reaching gainDb far above corner (a high shelf) or far below it (low shelf).
inline double highShelf1 (double f, double corner, double gain)
{
	const double x2 = (f / corner) * (f / corner);
	return (gain * gain * x2 + 1.0) / (x2 + 1.0);
}

// Complex first- and second-order low-passes, for reflections whose phase matters.
inline Cx lowPass1Complex (double f, double corner)
{
	const double x = f / corner;
	const double d = 1.0 / (1.0 + x * x);
	return {d, -x * d};
}

inline Cx lowPass2Complex (double f, double corner, double q)
{
	const double x = f / corner;
	const double re = 1.0 - x * x;
	const double im = x / q;
	const double d = 1.0 / (re * re + im * im);
	return {re * d, -im * d};
}

} // namespace cabgen

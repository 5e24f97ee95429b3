
namespace Ferrowind::Dsp {

#pragma once

// The power-stage transfer curve: inverting, close to odd-symmetric, 51 points over -1..1.
constexpr int kPowerCurvePoints = 51;

extern const double kPowerCurve[kPowerCurvePoints];

} // namespace Ferrowind::Dsp

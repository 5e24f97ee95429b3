
namespace Ferrowind::Dsp {

#pragma once

// The three valve-stage transfer curves: inverting, 101 points over the input range -1..1.
constexpr int kTubeCurveCount = 3;
constexpr int kTubeCurvePoints = 101;

extern const double kTubeCurves[kTubeCurveCount][kTubeCurvePoints];

} // namespace Ferrowind::Dsp

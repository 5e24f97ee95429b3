#pragma once

#include "dsp/TransferFunction.h"

namespace Ferrowind::Dsp {

// The fifteen passive tone-control networks, indexed like "TSModel".
constexpr int kToneStackModelCount = 15;

// Position law of the tapered treble and bass pots: 0.2 v up to one half, 1.6 v - 0.7 above.
double toneStackTaper (double v);

// Coefficients of tone stack `model` at the knob positions (treble, mids, bass 0.01..1, slope
// shift 0.25..4) with its order and scale. guitarType 1 is BASS, which doubles every capacitor
// (model 2 has its own BASS network). False, with h untouched, for an unknown model.
bool toneStackTransferFunction (int model, int guitarType, double treble, double mids, double bass,
                                double slopeShift, TransferFunction& h);

} // namespace Ferrowind::Dsp

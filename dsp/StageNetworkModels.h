#pragma once

#include "dsp/TransferFunction.h"

namespace Ferrowind::Dsp {

// The networks around the valve stages: cathode bypass, gain control and interstage coupling.
// guitarType 1 is BASS, which doubles every capacitor; any other value is GUITAR. Each function
// answers false, with h untouched, for an index it does not know.

// Index of "LG" among the gain networks: a plain gain with no transfer function.
constexpr int kPlainGainNetwork = 6;

bool cathodeTransferFunction (int model, int guitarType, TransferFunction& h);
// gain: the "Gain" knob x, 0.02..1. False for "LG" as well.
bool gainNetworkTransferFunction (int gsModel, int guitarType, double gain, TransferFunction& h);
bool couplingTransferFunction (int model, int guitarType, TransferFunction& h);

} // namespace Ferrowind::Dsp

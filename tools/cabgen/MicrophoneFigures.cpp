#include "tools/cabgen/CMicrophone.h"

namespace cabgen {

// Capsule offsets: a side-addressed large capsule sits about 2 cm inside its basket, the dynamic
// capsule 6 mm behind a flat grille or 14 mm behind a ball grille and foam, the ribbon 12 mm
// inside its screen.
const std::array<MicrophoneFigures, 4> kMicrophoneFigures = {{
    // AKGP420: large-diaphragm condenser, cardioid; flat, extended top, mild presence at 10 kHz.
    {"AKGP420", 0.5, 25.0, 10000.0, 1.0, 2.0, 22000.0, 0.7, 0, 0.020, 0.0125},
    // SM57: dynamic cardioid; low cut against its own proximity effect, +5.5 dB presence peak at
    // 5.8 kHz, falling above 12 kHz.
    {"SM57", 0.5, 110.0, 5800.0, 1.6, 5.5, 13500.0, 0.9, 0, 0.006, 0.009},
    // SM58: the same kind of capsule behind a ball grille and foam: a softer, broader presence
    // (+3.5 dB at 5 kHz), an earlier top (10 kHz), a stronger low cut for close vocals.
    {"SM58", 0.5, 150.0, 5000.0, 1.1, 3.5, 10000.0, 0.8, 0, 0.014, 0.009},
    // R122MKII: ribbon, figure-8; flat with a smooth roll-off above 10 kHz (18 dB per octave
    // far out), the strongest proximity effect, a live (inverted) rear lobe.
    {"R122MKII", 0.0, 20.0, 1000.0, 1.0, 0.0, 10000.0, 0.7, 3, 0.012, 0.011},
}};

} // namespace cabgen

#include "tools/cabgen/CDriver.h"

namespace cabgen {

// Guitar speakers of the sizes the four cabinets carry. Larger cones are heavier and break up
// earlier, so their top falls earlier and steeper; all of them are nearly silent above 10 kHz.
// Hump: the broad upper-mid rise of a breaking cone. Roughness: the level of the dense modes.
// Ring modes: the first break-up peak, the dip where the cone's outer part moves against the
// inner part, the presence peaks, the fizz peak above the roll-off. Rocking modes: two per cone.
const std::array<DriverFigures, 4> kDriverFigures = {{
    // A1x12: 12" ceramic with a ribbed paper cone, British voicing; thick upper mids, 24 dB per
    // octave above 4.6 kHz.
    {"A1x12",
     0.125,
     0.045,
     75.0,
     0.85,
     1200.0,
     4600.0,
     8,
     {2600.0, 0.8, 4.0},
     {{{1400.0, 3.0, 2.5},
       {2200.0, 4.0, -4.5},
       {2900.0, 3.5, 4.5},
       {3900.0, 5.0, 3.0},
       {5300.0, 6.0, -5.0},
       {7100.0, 6.0, 5.0}}},
     {{{2500.0, 6.0, 4.0}, {4400.0, 7.0, 4.0}}},
     2.0},
    // C1x10: 10" with a heavier, stiff cone; even mids, 18 dB per octave above 5.2 kHz.
    {"C1x10",
     0.105,
     0.040,
     70.0,
     0.55,
     1500.0,
     5200.0,
     6,
     {2400.0, 0.9, 2.5},
     {{{1800.0, 3.0, 3.0},
       {2600.0, 4.0, -3.5},
       {3400.0, 4.0, 3.5},
       {4600.0, 5.0, 2.0},
       {5900.0, 6.0, -3.0},
       {6800.0, 6.0, 3.0}}},
     {{{3000.0, 6.0, 3.5}, {5000.0, 7.0, 3.0}}},
     1.5},
    // O1x10: 10" with a light cone and a strong magnet (low Q); glassy, 18 dB per octave
    // above 6 kHz.
    {"O1x10",
     0.105,
     0.038,
     125.0,
     0.48,
     1700.0,
     6000.0,
     6,
     {3200.0, 0.8, 3.5},
     {{{2100.0, 3.0, 3.5},
       {2900.0, 4.0, -3.0},
       {3800.0, 4.0, 4.0},
       {5100.0, 5.0, 2.5},
       {6500.0, 6.0, -3.0},
       {8000.0, 6.0, 4.0}}},
     {{{3300.0, 6.0, 3.5}, {5600.0, 7.0, 3.0}}},
     2.0},
    // S1x8: 8" of a small practice combo; nasal, least top roll-off (12 dB per octave above
    // 7 kHz).
    {"S1x8",
     0.083,
     0.030,
     95.0,
     0.87,
     2200.0,
     7000.0,
     4,
     {1400.0, 0.8, 3.0},
     {{{1200.0, 1.5, 3.0},
       {2600.0, 3.0, 4.0},
       {3600.0, 4.0, -4.0},
       {4600.0, 4.0, 3.5},
       {6200.0, 5.0, -3.0},
       {9000.0, 5.0, 3.0}}},
     {{{3900.0, 6.0, 3.0}, {6800.0, 7.0, 3.0}}},
     2.5},
}};

} // namespace cabgen

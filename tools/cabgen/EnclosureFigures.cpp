#include "tools/cabgen/CEnclosure.h"

namespace cabgen {

// Closed boxes: the depth dip sits at c / 2D of the inside depth; a closed box radiates to the
// rear only what diffracts round it (below about c / pi W). The open back is a combo's back panel
// with its lower half open; the chassis and the panel pass its rear wave below about 900 Hz.
const std::array<EnclosureFigures, 4> kEnclosureFigures = {{
    // A1x12: closed, 62 x 50 x 29 cm, Vb about Vas: resonance 103 Hz, Qtc 1.17.
    {false, 0.9, 190.0, 2.0, 2.0, 640.0, 5.0, -2.5, 0.62, 0.50, 0.29, 0.25, 0.5, 180.0},
    // C1x10: closed, 50 x 45 x 25 cm, a stiffer box: resonance 101 Hz, Qtc 0.80 (tight).
    {false, 1.1, 230.0, 2.0, 1.5, 760.0, 5.0, -2.0, 0.50, 0.45, 0.25, 0.24, 0.5, 220.0},
    // O1x10: open-backed combo, 52 x 45 x 24 cm, speaker in the lower part of the baffle.
    {true, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.52, 0.45, 0.24, 0.18, -0.9, 900.0},
    // S1x8: closed practice box, 38 x 36 x 20 cm: resonance 127 Hz, Qtc 1.17 and a boxy honk.
    {false, 0.8, 380.0, 3.0, 3.0, 980.0, 5.0, -2.5, 0.38, 0.36, 0.20, 0.17, 0.5, 290.0},
}};

} // namespace cabgen

#include "tools/cabgen/CRoom.h"

namespace cabgen {

const std::array<RoomFigures, 2> kRoomFigures = {{
    // Stand: the cabinet on a 50 cm open stand, 70 cm from the front wall of a treated control
    // room of 4.6 x 3.8 x 2.6 m (45 m^3, RT60 0.28 s). Carpet, ceiling clouds and wall absorbers
    // keep the reflections weak and dark; the stand lifts the floor reflection late.
    {"Stand",
     0.50,
     0.70,
     3.60,
     1.40,
     2.40,
     2.60,
     {0.70, 2500.0},
     {0.45, 1200.0},
     {0.60, 3000.0},
     {0.50, 2000.0},
     {0.50, 1500.0},
     {0.55, 1500.0},
     45.0,
     0.28,
     0.0070,
     3000.0},
    // GRF: the cabinet on the ground (a wooden floor), 40 cm from the brick wall of a live room of
    // 7.5 x 5.5 x 3.4 m (140 m^3, RT60 0.8 s). The floor is a boundary right under the cone: its
    // reflection comes early and strong and fills in the low end at a distance.
    {"GRF",
     0.02,
     0.40,
     6.80,
     2.00,
     3.50,
     3.40,
     {0.90, 8000.0},
     {0.80, 5000.0},
     {0.85, 6000.0},
     {0.85, 5000.0},
     {0.80, 5000.0},
     {0.85, 5000.0},
     140.0,
     0.80,
     0.0090,
     5000.0},
}};

} // namespace cabgen

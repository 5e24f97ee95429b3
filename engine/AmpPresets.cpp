// The 13 factory presets. Controls not listed keep their default in every slot.
// Zero selector values are stored as negative zero, as the presets were authored.

#include "engine/CDozizOvivEraZiza.h"

namespace Ferrowind::Engine {

using C = CDozizOvivEraZiza;

// A name's index is the row of the same preset in s_KnobPresets and s_SelectorPresets.
const char* const C::s_PresetNames[kFactoryPresetCount] = {
    "Factory Preset",
    "KX Left Guitar J",
    "TAVR Left Guitar J",
    "QF2 Left Guitar V12",
    "NW Honk Low Guitar M",
    "NW Left Electric Guitar M",
    "ZET Left Electric Guitar JTM",
    "ZET Right  Electric Guitar J",
    "HU Right Woody Electric Guitar M",
    "OKV High Male Vocal",
    "OKV Center Electric Guitar F",
    "Surfer Center Electric Guitar F",
    "DWA Rhythm Electric Guitar JTM",
};

// Gain, Volume, Bass, Mids, Treble, Trim, SlopeShift, PA Push.
const uint32_t C::s_KnobPresetIds[kKnobColumns] = {0, 12, 22, 32, 23, 24, 33, 114};

// Columns follow s_KnobPresetIds. The values lie in each control's own range from the table, not
// in 0..1: SlopeShift reaches 1.788376, and PA Push reaches its maximum of 2. Row 0 repeats the
// table defaults, from Gain 0.5 and Volume 0.15 to PA Push 1.
const double C::s_KnobPresets[kFactoryPresetCount][kKnobColumns] = {
    {0.5, 0.15, 0.5, 0.5, 0.5, 1, 1, 1},
    {0.312666, 0.15, 1, 0.5, 0.83165, 1, 1, 1},
    {0.312666, 0.397116, 0.80695, 0.5, 0.13865, 0.467546, 1, 1},
    {0.097518, 0.152261, 1, 0.5, 0.81185, 0.467546, 1, 1},
    {0.504272, 0.152261, 1, 0.5, 0.82175, 0.956238, 1, 1},
    {0.144208, 0.238632, 1, 0.39605, 0.62375, 0.956238, 1, 2},
    {0.471494, 0.235083, 0.9158, 0.7673, 0.91085, 1, 1, 1.8175},
    {0.596206, 0.249603, 0.9158, 0.72275, 0.40595, 1, 1, 1.8175},
    {0.062879, 0.374008, 1, 0.0743, 1, 1, 1, 1.5325},
    {0.1705, 0.512274, 0.8416, 0.5099, 0.20305, 0.55912, 1, 2},
    {0.999971, 0.184967, 0.7723, 0.38125, 0.9505, 1.0457, 1.788376, 2},
    {0.391045, 0.447644, 0.85645, 0.1189, 0.3763, 0.390974, 1, 1.49},
    {0.391045, 0.221411, 0.3367, 0.30205, 0.1189, 0.390974, 1, 1.595},
};

// Cab, TSModel, GSModel, GuitarType, Cab Sw, VintMod Sw, Microphone, MicDistance, MicPosition.
const uint32_t C::s_SelectorPresetIds[kSelectorColumns] = {25,  102, 109, 103, 104,
                                                           113, 110, 111, 112};

// Columns follow s_SelectorPresetIds, and each value indexes that row's name list. In row 3, Cab 8
// is "A1x12", TSModel 7 is "Voigt_2012" and GSModel 1 is "MG_Normal". Negative zero compares equal
// to 0, the first name.
const double C::s_SelectorPresets[kFactoryPresetCount][kSelectorColumns] = {
    {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
    {10, 2, 1, -0.0, -0.0, 1, -0.0, -0.0, -0.0},
    {8, 2, -0.0, -0.0, -0.0, -0.0, -0.0, 1, 1},
    {8, 7, 1, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
    {8, -0.0, -0.0, 1, -0.0, -0.0, -0.0, -0.0, -0.0},
    {8, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
    {10, 5, 2, -0.0, -0.0, -0.0, 2, 2, -0.0},
    {10, 2, 1, -0.0, -0.0, -0.0, 2, 2, -0.0},
    {8, -0.0, 1, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
    {9, 4, 1, -0.0, 1, -0.0, -0.0, -0.0, -0.0},
    {8, 1, 2, -0.0, -0.0, 1, -0.0, -0.0, -0.0},
    {8, 1, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
    {8, 5, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
};

} // namespace Ferrowind::Engine

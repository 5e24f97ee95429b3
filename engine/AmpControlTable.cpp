// The amplifier's controls and meters in list order; a row's position is its host parameter ID.

#include "engine/CDozizOvivEraZiza.h"

namespace Ferrowind::Engine {

namespace {
using C = CDozizOvivEraZiza;
// FLOAT_ROW rows pass one of these two flags in the taper column; Gain, Volume, TS Freq, Trim and
// SlopeShift take kVoltOctave. INT_ROW and UNSIGNED_ROW always pass kLinear.
constexpr bool kVoltOctave = true;
constexpr bool kLinear = false;
} // namespace

// The member name is stringified as the row's variable name, and a pointer-to-member fills the
// float slot, with the int and unsigned slots null and no value list. FLOAT_ROW (0, "Gain",
// m_fGain, 0.02f, 1, 0.5f, ...) gives the name "m_fGain", range 0.02 to 1, and default 0.5.
#define FLOAT_ROW(id, name, var, lo, hi, def, units, taper)                                        \
	{                                                                                              \
		id, name, #var, kDataTypeFloat, lo, hi, def, units, taper, nullptr, &C::var, nullptr,      \
		    nullptr                                                                                \
	}
// Integer rows have no units and no list, and they fill the int slot; "Tubes" runs from 2 to 3 and
// defaults to 3.
#define INT_ROW(id, name, var, lo, hi, def)                                                        \
	{                                                                                              \
		id, name, #var, kDataTypeInt, lo, hi, def, "", kLinear, nullptr, nullptr, &C::var, nullptr \
	}
// Selector rows always run from 0 to hi with default 0, so the default is the first name in the
// list. Each list here holds hi + 1 comma-separated names, one per value: "Cab" has hi 11 and
// twelve names, from Cab1 to S1x8.
#define UNSIGNED_ROW(id, name, var, hi, list)                                                      \
	{                                                                                              \
		id, name, #var, kDataTypeUnsigned, 0, hi, 0, "", kLinear, list, nullptr, nullptr, &C::var  \
	}

// Order matters: rows 0 to 33 sit at the position equal to their id, and rows 100 to 116 follow at
// positions 34 to 50. Inserting or moving a row changes the host parameter ID of every row after
// it.
const C::ControlRow C::s_ControlRows[kUserControlCount] = {
    FLOAT_ROW (0, "Gain", m_fGain, 0.02f, 1, 0.5f, "", kVoltOctave),
    FLOAT_ROW (1, "Push 1", m_fPush1, 0, 1.5f, 1.35f, "", kLinear),
    FLOAT_ROW (2, "Push 2", m_fPush2, -5, 5, 5, "", kLinear),
    FLOAT_ROW (3, "Push 3", m_fPush3, -5, 6, 6, "", kLinear),
    FLOAT_ROW (4, "Push 4", m_fPush4, -5, 5, -1, "", kLinear),
    FLOAT_ROW (5, "Push 5", m_fPush5, -5, 5, -1, "", kLinear),
    FLOAT_ROW (6, "Push 6", m_fPush6, -5, 5, -1, "", kLinear),
    FLOAT_ROW (7, "Push 7", m_fPush7, -5, 5, -1, "", kLinear),
    FLOAT_ROW (8, "Push 8", m_fPush8, -5, 5, -1, "", kLinear),
    INT_ROW (9, "Tubes", m_nTubes, 2, 3, 3),
    FLOAT_ROW (10, "Filter Gain", m_fFiltGain, 0, 2, 1, "", kLinear),
    FLOAT_ROW (11, "LPFs Cutoff", m_fLPFsCut, 0, 1, 0.6f, "", kLinear),
    FLOAT_ROW (12, "Volume", m_fVolume, 0.05f, 1, 0.15f, "", kVoltOctave),
    FLOAT_ROW (13, "TS Freq", m_fTSFreq, 80, 3500, 420, "Hz", kVoltOctave),
    FLOAT_ROW (14, "Q", m_fQ, 0.05f, 1, 0.4f, "", kLinear),
    FLOAT_ROW (15, "Tilt", m_fTilt, -0.75f, 1, 0.2f, "", kLinear),
    FLOAT_ROW (16, "MHP Freq", m_fMHPFreq, 50, 350, 115, "Hz", kLinear),
    FLOAT_ROW (17, "MHP Q", m_fMHPQ, 0.05f, 1, 0.25f, "", kLinear),
    UNSIGNED_ROW (18, "ByPassLPF45", m_eByPass45, 1, "OFF,ON"),
    FLOAT_ROW (19, "Pre Cutoff", m_fPreCutoff, 0, 1, 0.45f, "", kLinear),
    INT_ROW (20, "Left Cab", m_nLeftCab, 0, 7, 1),
    INT_ROW (21, "Right Cab", m_nRightCab, 0, 7, 1),
    FLOAT_ROW (22, "Bass", m_fBass, 0.01f, 1, 0.5f, "", kLinear),
    FLOAT_ROW (23, "Treble", m_fTreble, 0.01f, 1, 0.5f, "", kLinear),
    FLOAT_ROW (24, "Trim", m_fTrim, 0.25f, 4, 1, "", kVoltOctave),
    UNSIGNED_ROW (25, "Cab", m_nCab, 11,
                  "Cab1,Cab2,Cab3,Cab4,Cab5,Cab6,Cab7,Cab8,A1x12,C1x10,O1x10,S1x8"),
    FLOAT_ROW (26, "Width", m_fVolLR, 0, 1, 1, "", kLinear),
    FLOAT_ROW (27, "Vol Lo", m_fVolFB, 0, 1, 1, "", kLinear),
    FLOAT_ROW (28, "Vol Hi", m_fVolCF, 0, 1, 1, "", kLinear),
    INT_ROW (29, "FMV Bass", m_nBass, 0, 10, 5),
    INT_ROW (30, "FMV Treble", m_nTreble, 0, 10, 5),
    INT_ROW (31, "FMV Mids", m_nMids, 0, 10, 5),
    FLOAT_ROW (32, "Mids", m_fMids, 0.01f, 1, 0.5f, "", kLinear),
    FLOAT_ROW (33, "SlopeShift", m_fSlopeShift, 0.25f, 4, 1, "", kVoltOctave),
    FLOAT_ROW (100, "Cab Vol L", m_fCabVolL, 0, 3, 1, "", kLinear),
    FLOAT_ROW (101, "Cab Vol R", m_fCabVolR, 0, 3, 1, "", kLinear),
    UNSIGNED_ROW (
        102, "TSModel", m_fTSModel, 14,
        "Classic_M,Classic_F,Classic_J,Classic_V,Classic_B,M_JTM45,M_1962,Voigt_2012,Voigt_1940,"
        "F_BandMaster,Big_M,HiFi_Flat,HiFi_Scoop,HiFi_Hump,HiFi_Symmetric"),
    UNSIGNED_ROW (103, "GuitarType", m_fGuitarType, 1, "GUITAR,BASS"),
    UNSIGNED_ROW (104, "Cab Sw", m_eCabSw, 1, "OFF,ON"),
    FLOAT_ROW (105, "OverDrive", m_fOverdrive, 1, 2, 1, "", kLinear),
    UNSIGNED_ROW (106, "StereoMono", m_fStereoMono, 1, "Stereo,Mono"),
    UNSIGNED_ROW (107, "LeftRight", m_fLeftRight, 1, "Left,Right"),
    UNSIGNED_ROW (108, "TSM2", m_eTSM2, 3, "M,F,J,V"),
    UNSIGNED_ROW (109, "GSModel", m_fGSModel, 6,
                  "MG_Bright,MG_Normal,HG_Bright,HG_Normal,UHG_Bright,UHG_Normal,LG"),
    UNSIGNED_ROW (110, "Microphone", m_uMicrophone, 3, "AKGP420,SM57,SM58,R122MKII"),
    UNSIGNED_ROW (111, "MicDistance", m_uMicDistance, 2, "Dist0,Dist1,Dist2"),
    UNSIGNED_ROW (112, "MicPosition", m_uMicPosition, 2, "Axis,OffL,OffR"),
    UNSIGNED_ROW (113, "VintMod Sw", m_uVintMod, 1, "OFF,ON"),
    FLOAT_ROW (114, "PA Push", m_fPAPush, 0.5f, 2, 1, "", kLinear),
    UNSIGNED_ROW (115, "MicEnvironment", m_uMicEnvironment, 1, "Stand,GRF"),
    UNSIGNED_ROW (116, "Session", m_uSession, 1, "Session1,Session2"),
};

// Meters use ids 50 to 53, which none of the control rows use, ordered input and output of the
// left channel, then of the right.
const C::MeterRow C::s_MeterRows[kMeterCount] = {
    {50, "InL", "m_fMeterValueINL", &C::m_fMeterValueINL},
    {51, "OutL", "m_fMeterValueOUTL", &C::m_fMeterValueOUTL},
    {52, "InR", "m_fMeterValueINR", &C::m_fMeterValueINR},
    {53, "OutR", "m_fMeterValueOUTR", &C::m_fMeterValueOUTR},
};

} // namespace Ferrowind::Engine

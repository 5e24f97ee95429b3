/*
 * Holds only constants, each equal to the id column of one control-table row; for example,
 * kIdVolume, 12, is the row "Volume".
 */
#pragma once
// IDs of the amplifier's controls the engine reacts to, as the control table numbers them.

#include <cstdint>

namespace Ferrowind::Engine {

inline constexpr uint32_t kIdGain = 0;
inline constexpr uint32_t kIdPush1 = 1;
inline constexpr uint32_t kIdPush2 = 2;
inline constexpr uint32_t kIdPush3 = 3;
inline constexpr uint32_t kIdVolume = 12;
inline constexpr uint32_t kIdBass = 22;
inline constexpr uint32_t kIdTreble = 23;
inline constexpr uint32_t kIdTrim = 24;
inline constexpr uint32_t kIdCab = 25;
// Rows 26 to 28 keep their values in m_fVolLR, m_fVolFB and m_fVolCF.
inline constexpr uint32_t kIdWidth = 26;
inline constexpr uint32_t kIdVolLo = 27;
inline constexpr uint32_t kIdVolHi = 28;
inline constexpr uint32_t kIdMids = 32;
inline constexpr uint32_t kIdSlopeShift = 33;
// From 100 on, the ID no longer equals the row's list position: kIdCabVolL, 100, is at position
// 34, after rows 0 to 33.
inline constexpr uint32_t kIdCabVolL = 100;
inline constexpr uint32_t kIdCabVolR = 101;
inline constexpr uint32_t kIdTSModel = 102;
inline constexpr uint32_t kIdGuitarType = 103;
inline constexpr uint32_t kIdCabSw = 104;
inline constexpr uint32_t kIdOverdrive = 105;
inline constexpr uint32_t kIdGSModel = 109;
inline constexpr uint32_t kIdMicrophone = 110;
inline constexpr uint32_t kIdMicDistance = 111;
inline constexpr uint32_t kIdMicPosition = 112;
inline constexpr uint32_t kIdVintMod = 113;
inline constexpr uint32_t kIdPAPush = 114;
inline constexpr uint32_t kIdMicEnvironment = 115;
inline constexpr uint32_t kIdSession = 116;

} // namespace Ferrowind::Engine

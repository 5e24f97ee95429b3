#pragma once

#include <cstdint>

// Fixed IDs of the host parameters that are not engine controls; engine controls take their
// position in the control list as their ID. The engine's joystick axes carry the joystick IDs
// as their control IDs, so that the editor and the host bind them by the same number.
namespace Ferrowind::ParamId {

inline constexpr uint32_t kButton = 0x8000; // assignable button k has kButton + k
inline constexpr uint32_t kButtonCount = 3;
inline constexpr uint32_t kJoystickX = 0x8005;
inline constexpr uint32_t kJoystickY = 0x8006;
inline constexpr uint32_t kBypass = 0x808;
inline constexpr uint32_t kPitchBend = 0x800;
inline constexpr uint32_t kModWheel = 0x801;
inline constexpr uint32_t kVolume = 0x802;
inline constexpr uint32_t kPan = 0x803;
inline constexpr uint32_t kExpression = 0x804;
inline constexpr uint32_t kSustain = 0x805;
inline constexpr uint32_t kChannelPressure = 0x806;
inline constexpr uint32_t kAllNotesOff = 0x807;
inline constexpr uint32_t kPresets = 0x70727374; // "Factory Presets", also the program list

} // namespace Ferrowind::ParamId


namespace Ferrowind::Engine {

#pragma once

// The joystick's 45-degree rotation divides by this truncated square root of two; presets and
// states were stored against it, so it stays truncated.
inline constexpr double kJoystickSqrt2 = 1.41421356;

// Weights of the four joystick corners and the two cross-fades, as joystickChanged receives them.
struct JoystickMix
{
	float fA = 0.0f;
	float fB = 0.0f;
	float fC = 0.0f;
	float fD = 0.0f;
	float fACMix = 0.0f;
	float fBDMix = 0.0f;
};

} // namespace Ferrowind::Engine

#pragma once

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

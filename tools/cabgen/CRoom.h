#pragma once

#include "tools/cabgen/Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

// Where the cabinet stands and what the microphone hears besides the cabinet: the first
// reflections from the six surfaces (mirror-image sources, each with its surface's absorption)
// and, after them, a diffuse tail whose reflection density grows with t^2 and whose level decays
// with the room's reverberation time. Farther from the cone the direct sound falls as 1/r while
// the room stays, so the far positions hear more room.
namespace cabgen {

struct Surface
{
	double reflection; // pressure reflection factor at low frequencies
	double cornerHz;   // first-order corner above which the surface absorbs
};

struct RoomFigures
{
	const char* name;
	double baseHeight; // cabinet base above the floor, m
	double backGap;    // cabinet back to the wall behind it, m
	double frontWall;  // baffle to the wall behind the microphone, m
	double leftWall;   // cabinet centre to the left wall, m
	double rightWall;  // cabinet centre to the right wall, m
	double ceiling;    // m
	Surface floor, ceilingSurface, back, front, left, right;
	double volume;       // m^3
	double rt60;         // s
	double tailStart;    // s
	double tailCornerHz; // second-order: the late sound has met many absorbing surfaces
};

extern const std::array<RoomFigures, 2> kRoomFigures;

struct Reflection
{
	double delay;     // s from the cone
	double gain;      // 1 / path times the surface's reflection factor
	double sourceCos; // direction leaving the cone against its axis (negative: to the rear)
	double micCos;    // arrival against the microphone's axis
	double surfaceCornerHz;
};

struct TailReflection
{
	double delay;
	double gain; // including the microphone's pattern for a random direction
};

class CMicrophone;

class CRoom
{
public:
	explicit CRoom (const RoomFigures& figures);

	const RoomFigures& figures () const { return m_figures; }

	// First-order reflections that arrive within limit seconds; cabinetDepth for the back wall.
	std::vector<Reflection> earlyReflections (Vec3 cone, Vec3 mic, double cabinetDepth,
	                                          double limit) const;

	// The diffuse tail from tailStart to limit, drawn from seed, each arrival jittered by up to
	// jitter seconds (a take's small placement change).
	std::vector<TailReflection> tail (std::uint64_t seed, const CMicrophone& mic, double limit,
	                                  std::uint64_t jitterSeed, double jitter) const;

private:
	RoomFigures m_figures;
};

} // namespace cabgen

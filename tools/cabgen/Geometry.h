#pragma once

#include <cmath>

// Positions in metres: x forward from the baffle, y to the cabinet's left as seen by the
// microphone, z up from the floor.
namespace cabgen {

struct Vec3
{
	double x = 0.0;
	double y = 0.0;
	double z = 0.0;
};

inline Vec3 operator+ (Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator- (Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator* (double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot (Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double length (Vec3 a) { return std::sqrt (dot (a, a)); }
inline Vec3 unit (Vec3 a) { return (1.0 / length (a)) * a; }

} // namespace cabgen

#include "tools/cabgen/CRoom.h"

#include "tools/cabgen/CMicrophone.h"
#include "tools/cabgen/CRandom.h"
#include "tools/cabgen/DetMath.h"
#include "tools/cabgen/Shapes.h"

#include <algorithm>

namespace cabgen {

CRoom::CRoom (const RoomFigures& figures) : m_figures (figures) {}

std::vector<Reflection> CRoom::earlyReflections (Vec3 cone, Vec3 mic, double cabinetDepth,
                                                 double limit) const
{
	const RoomFigures& r = m_figures;
	struct Plane
	{
		int axis;        // 0 x, 1 y, 2 z
		double position; // where the plane cuts that axis
		Surface surface;
	};
	const Plane planes[] = {
	    {2, 0.0, r.floor},
	    {2, r.ceiling, r.ceilingSurface},
	    {0, -(cabinetDepth + r.backGap), r.back},
	    {0, r.frontWall, r.front},
	    {1, r.leftWall, r.left},
	    {1, -r.rightWall, r.right},
	};
	const Vec3 micAxis = unit (cone - mic);
	std::vector<Reflection> out;
	for (const Plane& p : planes)
	{
		double c[3] = {cone.x, cone.y, cone.z};
		c[p.axis] = 2.0 * p.position - c[p.axis];
		const Vec3 image = {c[0], c[1], c[2]};
		const Vec3 ray = mic - image;
		const double path = length (ray);
		if (path / kSpeedOfSound > limit)
			continue;
		// The ray as it left the cone is the image ray mirrored back through the plane.
		double d[3] = {ray.x, ray.y, ray.z};
		d[p.axis] = -d[p.axis];
		Reflection refl;
		refl.delay = path / kSpeedOfSound;
		refl.gain = p.surface.reflection / path;
		refl.sourceCos = d[0] / path;
		refl.micCos = dot (unit (image - mic), micAxis);
		refl.surfaceCornerHz = p.surface.cornerHz;
		out.push_back (refl);
	}
	return out;
}

std::vector<TailReflection> CRoom::tail (std::uint64_t seed, const CMicrophone& mic, double limit,
                                         std::uint64_t jitterSeed, double jitter) const
{
	const RoomFigures& r = m_figures;
	const double c3 = kSpeedOfSound * kSpeedOfSound * kSpeedOfSound;
	const double t0 = r.tailStart;
	const double span = limit * limit * limit - t0 * t0 * t0;
	// Image sources within a sphere of radius c t: 4 pi (c t)^3 / 3V of them.
	const int count = std::min (600, static_cast<int> (4.0 * kPi * c3 * span / (3.0 * r.volume)));
	CRandom random (seed);
	CRandom shift (jitterSeed);
	std::vector<TailReflection> out;
	out.reserve (count);
	for (int i = 0; i < count; ++i)
	{
		const double t = detPow (t0 * t0 * t0 + random.uniform () * span, 1.0 / 3.0);
		const double cosAngle = random.symmetric (); // uniform over the sphere
		TailReflection refl;
		refl.delay = t + jitter * shift.symmetric ();
		// 60 dB of energy lost per rt60, spread over a sphere of radius c t.
		refl.gain = detExp (-6.907755 * t / r.rt60) / (kSpeedOfSound * t) * mic.pattern (cosAngle);
		out.push_back (refl);
	}
	return out;
}

} // namespace cabgen

/*
 * Builds one miked-cabinet response as a half spectrum: makeScene places cone and capsule from a
 * take's distance and angle, sourceResponse gives the far on-axis response that feeds every
 * reflection and the rear wave, and directSound, the early image reflections and a seeded diffuse
 * tail are summed into one accumulator. render draws placement jitter and driver variation from
 * seeds mixed from the set-up digits and session, so a set-up and session reproduce the same taps;
 * closeTake uses only the nominal direct sound. The sum becomes kTableLength taps with a faded
 * end.
 */
#include "tools/cabgen/CRecording.h"

#include "tools/cabgen/CDriver.h"
#include "tools/cabgen/CEnclosure.h"
#include "tools/cabgen/CMicrophone.h"
#include "tools/cabgen/CRandom.h"
#include "tools/cabgen/CResponseGrid.h"
#include "tools/cabgen/CRoom.h"
#include "tools/cabgen/DetMath.h"
#include "tools/cabgen/Shapes.h"

#include <algorithm>
#include <cmath>

namespace cabgen {
namespace {

constexpr std::uint64_t kBankSeed = 0x46657272'6F77696Eull;
constexpr double kReflectionWindow = 0.030; // s: past the longer table and the cone's decay
constexpr double kTailJitter = 20e-6;       // s: a few millimetres of a take's placement
constexpr double kPlacementJitter = 0.004;  // m
constexpr double kAngleJitter = 3.0;        // degrees
constexpr int kFadeTaps = 192;

// A take's driver: warmed up differently, a little off its datasheet.
DriverVariation driverVariation (int session, int cab)
{
	// Seeded by session and cabinet only, so all microphones, rooms and positions in one session
	// share one driver.
	CRandom r (mixSeed (mixSeed (kBankSeed, 100 + session), cab));
	DriverVariation v;
	// symmetric lies in [-1, 1): resonance within 3 %, modes within 1 % and 1 dB, the dense part
	// within 0.5 %.
	v.resonanceScale = 1.0 + 0.03 * r.symmetric ();
	for (int i = 0; i < 8; ++i)
	{
		v.modeScale[i] = 1.0 + 0.01 * r.symmetric ();
		v.modeGainDb[i] = 1.0 * r.symmetric ();
	}
	v.denseScale = 1.0 + 0.005 * r.symmetric ();
	return v;
}

std::uint64_t setupSeed (const RecordingSetup& s, std::uint64_t salt)
{
	// The salt separates streams from one set-up: 1 the tail's structure, 2 its jitter, 3 the
	// placement.
	std::uint64_t seed = mixSeed (kBankSeed, salt);
	for (int digit : {s.cab, s.mic, s.env, s.dist, s.pos})
		seed = mixSeed (seed, static_cast<std::uint64_t> (digit));
	return seed;
}

struct Scene
{
	CDriver driver;
	CEnclosure enclosure;
	CMicrophone mic;
	Vec3 cone;
	Vec3 capsule;
	double radius; // cone's acoustic centre to capsule, m
	double sinAngle;
	int side;
};

Scene makeScene (const CloseTake& take, const DriverVariation& variation, double baseHeight)
{
	const DriverFigures& d = kDriverFigures[take.cab];
	const EnclosureFigures& e = kEnclosureFigures[take.cab];
	const MicrophoneFigures& m = kMicrophoneFigures[take.mic];
	// Only the magnitude of the angle is used here; side carries the direction. 30 degrees is 1/12
	// turn: sin 0.5, cos about 0.866.
	const double turns = std::fabs (take.degrees) / 360.0;
	const double sinA = detSinTurns (turns);
	const double cosA = detCosTurns (turns);
	// The baffle is the plane x = 0, so the cone sits coneDepth behind it.
	const Vec3 cone = {-d.coneDepth, 0.0, baseHeight + e.coneHeight};
	// Cone to capsule, e.g. 0.15 m of distance, 0.05 m cone depth and 0.01 m capsule offset give
	// 0.21 m.
	const double radius = take.distance + d.coneDepth + m.capsuleOffset;
	// The capsule swings round the cone in the horizontal plane at the cone's height; side flips
	// y.
	const Vec3 capsule = cone + Vec3 {radius * cosA, take.side * radius * sinA, 0.0};
	return {CDriver (d, variation),
	        CEnclosure (e),
	        CMicrophone (m),
	        cone,
	        capsule,
	        radius,
	        sinA,
	        take.side};
}

// What a far microphone on the axis would hear: the source of every reflection.
std::vector<Cx> sourceResponse (const Scene& scene, const CResponseGrid& grid)
{
	// Power starts flat at 1 and each part multiplies its own in; the driver is taken on its axis.
	std::vector<double> power (grid.bins (), 1.0);
	scene.driver.applyTo (power, grid, 0.0, 1);
	scene.enclosure.applyTo (power, grid, scene.driver);
	scene.mic.applyTo (power, grid);
	grid.applyConverter (power);
	// Only power is modelled; the phase comes from the minimum-phase construction.
	return grid.minimumPhase (power);
}

std::vector<Cx> directSound (const Scene& scene, const CResponseGrid& grid,
                             const std::vector<Cx>& source)
{
	const double a = scene.driver.figures ().coneRadius;
	const double r = scene.radius;
	const double curvature = std::sqrt (r * r + a * a);
	std::vector<double> power (grid.bins (), 1.0);
	scene.driver.applyTo (power, grid, scene.sinAngle, scene.side);
	scene.enclosure.applyTo (power, grid, scene.driver);
	scene.mic.applyTo (power, grid);
	// Near a cone of radius a the wavefront's radius of curvature is sqrt(r^2 + a^2), not r.
	scene.mic.applyProximity (power, grid, curvature);
	grid.applyConverter (power);
	// Low-frequency pressure on the axis of a piston, 2 (sqrt(r^2 + a^2) - r) / a^2: 1/r far off,
	// finite at the cone.
	const double level = 2.0 * (curvature - r) / (a * a);
	std::vector<Cx> out (grid.bins ());
	grid.addDelayed (out, grid.minimumPhase (power), level, r / kSpeedOfSound);

	const EnclosureFigures& e = scene.enclosure.figures ();
	if (e.openBack)
	{
		// The rear wave comes round the cabinet inverted, later and duller, from the side.
		const double path = scene.enclosure.rearPathLength (scene.capsule, scene.cone);
		// The edge is the cabinet side nearer the capsule, on the baffle plane at capsule height.
		const Vec3 edge = {0.0, scene.cone.y + (scene.capsule.y >= 0.0 ? 0.5 : -0.5) * e.width,
		                   scene.capsule.z};
		// Arrival from the edge against the microphone's axis, which points at the cone, sets the
		// pattern gain.
		const double cosArrival =
		    dot (unit (edge - scene.capsule), unit (scene.cone - scene.capsule));
		std::vector<Cx> filter (grid.bins ());
		for (int k = 0; k < grid.bins (); ++k)
			filter[k] = lowPass1Complex (grid.frequency (k), e.rearCornerHz);
		grid.addDelayed (out, source, e.rearGain / path * scene.mic.pattern (cosArrival),
		                 path / kSpeedOfSound, filter);
	}
	return out;
}

void addEarlyReflections (std::vector<Cx>& out, const Scene& scene, const CRoom& room,
                          const CResponseGrid& grid, const std::vector<Cx>& source)
{
	const EnclosureFigures& e = scene.enclosure.figures ();
	const auto reflections =
	    room.earlyReflections (scene.cone, scene.capsule, e.depth, kReflectionWindow);
	std::vector<Cx> filter (grid.bins ());
	for (const Reflection& refl : reflections)
	{
		// Forward rays leave through the cone's directivity, rearward ones through the box.
		double gain = refl.gain * scene.mic.pattern (refl.micCos);
		double departureHz = 0.0;
		// Forward rays take the cone's corner from the sine of their departure angle; the max
		// keeps rounding from pushing 1 - cos^2 below 0.
		if (refl.sourceCos >= 0.0)
		{
			departureHz = scene.driver.directivityCornerHz (
			    std::sqrt (std::max (0.0, 1.0 - refl.sourceCos * refl.sourceCos)));
		}
		else
		{
			gain *= e.rearGain;
			departureHz = e.rearCornerHz;
		}
		const double micHz =
		    scene.mic.offAxisCornerHz (std::sqrt (std::max (0.0, 1.0 - refl.micCos * refl.micCos)));
		for (int k = 0; k < grid.bins (); ++k)
		{
			const double f = grid.frequency (k);
			// Three first-order low passes in series: departure, surface absorption and diaphragm
			// averaging.
			filter[k] = lowPass1Complex (f, departureHz) *
			            lowPass1Complex (f, refl.surfaceCornerHz) * lowPass1Complex (f, micHz);
		}
		grid.addDelayed (out, source, gain, refl.delay, filter);
	}
}

// Band-limited unit pulses (Hann-windowed sinc, 18 kHz, +-0.6 ms) at each tail arrival, sampled
// at the grid's rate: the same physical pulses in both families.
std::vector<double> tailPulses (const std::vector<TailReflection>& tail, const CResponseGrid& grid)
{
	constexpr double cutoff = 18000.0;
	constexpr double halfWidth = 0.0006;
	const double fs = grid.sampleRate ();
	std::vector<double> out (grid.size (), 0.0);
	for (const TailReflection& refl : tail)
	{
		// e.g. a 10 ms arrival at 48 kHz covers samples 452 to 508.
		const int first = static_cast<int> (std::ceil ((refl.delay - halfWidth) * fs));
		const int last = static_cast<int> (std::floor ((refl.delay + halfWidth) * fs));
		// Samples before 0 or past the grid are dropped, so a pulse near either end is cut short.
		for (int n = std::max (first, 0); n <= last && n < grid.size (); ++n)
		{
			const double t = n / fs - refl.delay;
			const double x = 2.0 * cutoff * t;
			// sin(pi x) / (pi x), since half a turn of x is pi x radians; at x = 0 the limit 1 is
			// used.
			const double sinc = std::fabs (x) < 1e-12 ? 1.0 : detSinTurns (0.5 * x) / (kPi * x);
			// Hann window: 1 at the arrival, 0 at plus or minus halfWidth.
			const double window = 0.5 + 0.5 * detCosTurns (0.5 * t / halfWidth);
			// The 2 cutoff / fs factor gives each pulse a low-frequency gain of refl.gain at any
			// sample rate.
			out[n] += refl.gain * 2.0 * cutoff / fs * sinc * window;
		}
	}
	return out;
}

void addTail (std::vector<Cx>& out, const Scene& scene, const RecordingSetup& setup,
              const CRoom& room, const CResponseGrid& grid, const std::vector<Cx>& source)
{
	// The room's fine structure belongs to the set-up; a second take moves it by millimetres.
	const auto tail = room.tail (setupSeed (setup, 1), scene.mic, kReflectionWindow,
	                             mixSeed (setupSeed (setup, 2), setup.session), kTailJitter);
	const std::vector<Cx> arrivals = grid.spectrum (tailPulses (tail, grid));
	const double cornerHz = room.figures ().tailCornerHz;
	for (int k = 0; k < grid.bins (); ++k)
		out[k] += source[k] * lowPass2Complex (grid.frequency (k), cornerHz, 0.7071) * arrivals[k];
}

} // namespace

CRecording::CRecording (const CResponseGrid& grid) : m_grid (grid) {}

std::vector<Cx> CRecording::closeTake (const CloseTake& take, double trim) const
{
	// Nominal driver and a base height of 0: no room is added here.
	const Scene scene = makeScene (take, DriverVariation {}, 0.0);
	const std::vector<Cx> h = directSound (scene, m_grid, sourceResponse (scene, m_grid));
	if (trim == 0.0)
		return h;
	std::vector<Cx> out (h.size ());
	// A negative delay advances; a linear phase on the grid is a circular shift, so anything moved
	// before time zero wraps to the end of the N-point sequence.
	m_grid.addDelayed (out, h, 1.0, -trim);
	return out;
}

double CRecording::travelTime (const CloseTake& take)
{
	// The same radius as makeScene, without placement jitter.
	return (take.distance + kDriverFigures[take.cab].coneDepth +
	        kMicrophoneFigures[take.mic].capsuleOffset) /
	       kSpeedOfSound;
}

std::vector<double> CRecording::render (const RecordingSetup& setup) const
{
	// A take: the placement is off by a few millimetres and a degree or so.
	CRandom r (mixSeed (setupSeed (setup, 3), setup.session));
	CloseTake take;
	take.cab = setup.cab;
	take.mic = setup.mic;
	take.distance = kDistances[setup.dist] + kPlacementJitter * r.symmetric ();
	// Position 0 is on axis, 1 and 2 are 30 degrees to either side, each with up to 3 degrees of
	// jitter.
	const double angle = (setup.pos == 0 ? 0.0 : kOffAxisDegrees) + kAngleJitter * r.symmetric ();
	take.degrees = std::fabs (angle);
	take.side = setup.pos == 2 ? -1 : 1;
	// On the axis a negative jittered angle moves the capsule to the other side, since degrees
	// holds only the magnitude.
	if (setup.pos == 0 && angle < 0.0)
		take.side = -1;

	const CRoom room (kRoomFigures[setup.env]);
	const Scene scene =
	    makeScene (take, driverVariation (setup.session, setup.cab), room.figures ().baseHeight);
	const std::vector<Cx> source = sourceResponse (scene, m_grid);
	std::vector<Cx> h = directSound (scene, m_grid, source);
	addEarlyReflections (h, scene, room, m_grid, source);
	addTail (h, scene, setup, room, m_grid, source);

	std::vector<double> taps = m_grid.samples (h, kTableLength);
	fadeOut (taps, kTableLength, kFadeTaps);
	return taps;
}

void fadeOut (std::vector<double>& taps, int length, int fadeLength)
{
	// e.g. length 1024 and fade 192: tap 832 keeps almost all, tap 1023 reaches 0 (half a turn,
	// cos -1).
	const int start = length - fadeLength;
	for (int i = 0; i < static_cast<int> (taps.size ()); ++i)
	{
		if (i >= length)
			taps[i] = 0.0;
		else if (i >= start)
			taps[i] *= 0.5 + 0.5 * detCosTurns (0.5 * (i - start + 1) / fadeLength);
	}
}

} // namespace cabgen

#include "tools/cabgen/CBasicCabinets.h"

#include "tools/cabgen/BankLayout.h"
#include "tools/cabgen/CDriver.h"
#include "tools/cabgen/CLoudness.h"
#include "tools/cabgen/CMicrophone.h"
#include "tools/cabgen/CRecording.h"
#include "tools/cabgen/CResponseGrid.h"
#include "tools/cabgen/DetMath.h"
#include "tools/cabgen/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace cabgen {
namespace {

enum class Kind
{
	A,
	B,
	C
};

struct DustCap
{
	double highPassHz; // a small piston radiates 12 dB per octave less below ka = 1
	double resonanceHz, resonanceQ, resonanceDb;
	double topHz;
};

// A partner of a C component: a basic table, or a recorded program's 44.1 kHz table (kProgram + p).
constexpr int kProgram = 1000;

struct ComponentFigures
{
	Kind kind;
	int lowLength; // taps at 44.1 kHz
	CloseTake take;
	CloseTake other; // B: the right-hand take; A: a second cone (2x12), distance 0 when unused
	DustCap cap;
	std::array<int, 5> partners; // C: the A components it is mixed with (0: none)
};

// Indexed by (table - 1) / 2.
const ComponentFigures kComponents[10] = {
    // T1/T2, A of "Cab2": the 12" closed box with a dynamic at 2 cm on the cap. Tight, mid-heavy.
    {Kind::A, 190, {0, 1, 0.02, 0.0, 1}, {}, {}, {}},
    // T3/T4, B of "Cab2": left minus right of the same 12", 30 degrees off, halved.
    {Kind::B, 80, {0, 1, 0.02, 30.0, 1}, {0, 1, 0.02, 30.0, -1}, {}, {}},
    // T5/T6, C of "Cab2" to "Cab6": a paper dust cap, 2.5 cm radius, resonating at 4 kHz.
    {Kind::C, 40, {}, {}, {2500.0, 4000.0, 2.0, 6.0, 8000.0}, {1, 7, 11, 13, 15}},
    // T7/T8, A of "Cab3", "Cab7", "Cab8": the stiff 10" closed box, condenser at 5 cm. Even.
    {Kind::A, 160, {1, 0, 0.05, 0.0, 1}, {}, {}, {}},
    // T9/T10, B of "Cab3" to "Cab8": a spaced pair on the 10", 14 cm left and 16 cm right.
    {Kind::B, 140, {1, 0, 0.14, 20.0, 1}, {1, 0, 0.16, 20.0, -1}, {}, {}},
    // T11/T12, A of "Cab4": the 8" practice box, ball-grille dynamic at 2 cm. Small, nasal.
    {Kind::A, 110, {3, 2, 0.02, 0.0, 1}, {}, {}, {}},
    // T13/T14, A of "Cab5": the open-backed 10" with the ribbon at 10 cm. Airy, thin lows.
    {Kind::A, 170, {2, 3, 0.10, 0.0, 1}, {}, {}, {}},
    // T15/T16, A of "Cab6": two 12" cones 30 cm apart, a dynamic at 10 cm on one of them: the
    // other arrives later and off-axis, combing the mids.
    {Kind::A, 190, {0, 1, 0.10, 0.0, 1}, {0, 1, 0.30, 0.0, -1}, {}, {}},
    // T17/T18, C of "Cab1" and "Cab7": an aluminium cap, 1.5 cm, bright at 7.5 kHz.
    {Kind::C, 24, {}, {}, {4000.0, 7500.0, 3.0, 6.0, 12000.0}, {7, kProgram + 80, kProgram + 8}},
    // T19/T20, C of "Cab8": a felt-covered cap with a whizzer cone, biting at 2.5 kHz.
    {Kind::C, 64, {}, {}, {1500.0, 2500.0, 1.5, 4.0, 5000.0}, {7}},
};

constexpr double kSideLevelDb = -13.0; // B against A, in the loudness measure
constexpr double kCapPeak = 0.8;       // C's spectral peak against A's unity level
// Like any impulse library, the basic components are trimmed to a common onset: the travel
// time of each take beyond this is cut off, so that the components add up in phase.
constexpr double kOnset = 0.1e-3;

int lengthAt (const ComponentFigures& c, const CResponseGrid& grid)
{
	return static_cast<int> (
	    std::lround (c.lowLength * static_cast<double> (grid.sampleRate ()) / kLowRate));
}

// The cap's own radiation, minimum phase, scaled so its spectral peak is kCapPeak.
std::vector<Cx> capResponse (const DustCap& cap, const CResponseGrid& grid)
{
	const Resonance resonance (cap.resonanceHz, cap.resonanceQ, cap.resonanceDb);
	std::vector<double> power (grid.bins (), 1.0);
	double peak = 0.0;
	for (int k = 0; k < grid.bins (); ++k)
	{
		const double f = grid.frequency (k);
		power[k] = highPass2 (f, cap.highPassHz, 0.7071) * resonance.power (f) *
		           lowPass2 (f, cap.topHz, 0.7071);
		peak = std::max (peak, power[k]);
	}
	grid.applyConverter (power);
	std::vector<Cx> out = grid.minimumPhase (power);
	for (Cx& x : out)
		x = kCapPeak / std::sqrt (peak) * x;
	return out;
}

std::vector<double> capTaps (const ComponentFigures& c, const CResponseGrid& grid,
                             const std::vector<Cx>& cap, double delay, double sign)
{
	std::vector<Cx> h (grid.bins ());
	grid.addDelayed (h, cap, sign, kOnset + delay);
	std::vector<double> taps = grid.samples (h, kTableLength);
	const int length = lengthAt (c, grid);
	fadeOut (taps, length, length / 4);
	return taps;
}

// The smallest gain, over the partners, that adding the cap brings to their energy in the band
// where the cap is within 12 dB of its peak: negative where it would cancel.
double worstBoostDb (const std::vector<Cx>& cap, const std::vector<std::vector<Cx>>& partners)
{
	double peak = 0.0;
	for (const Cx& x : cap)
		peak = std::max (peak, norm2 (x));
	double worst = 1e9;
	for (const auto& a : partners)
	{
		double with = 0.0;
		double without = 0.0;
		for (std::size_t k = 0; k < cap.size (); ++k)
			if (norm2 (cap[k]) >= peak / 16.0)
			{
				with += norm2 (a[k] + cap[k]);
				without += norm2 (a[k]);
			}
		worst = std::min (worst, gainToDb (std::sqrt (with / without)));
	}
	return worst;
}

struct CapAlignment
{
	double delay = 0.0; // s, added to the cap's onset
	double sign = 1.0;
};

CapAlignment alignCap (const ComponentFigures& c)
{
	// As an engineer lines up a second microphone: the polarity and the fraction of a
	// millisecond that make the cap add to every cabinet it is mixed with instead of combing.
	// Chosen once, at 44.1 kHz, and used for both families.
	const CResponseGrid grid (kLowRate);
	const CBasicCabinets low (grid);
	std::vector<std::vector<Cx>> partners;
	for (int partner : c.partners)
	{
		if (partner == 0)
			continue;
		std::vector<double> taps;
		if (partner > kProgram)
		{
			taps = CRecording (grid).render (setupOfProgram (partner - kProgram));
			CLoudness (grid).normalise (taps);
		}
		else
		{
			taps = low.component (partner);
		}
		partners.push_back (grid.spectrum (taps));
	}
	const std::vector<Cx> cap = capResponse (c.cap, grid);
	const double earliest = 0.02e-3 - kOnset;
	const double latest = 0.25 * c.lowLength / kLowRate;
	CapAlignment best;
	double bestDb = -1e9;
	for (double delay = earliest; delay <= latest; delay += 0.005e-3)
	{
		for (double sign : {1.0, -1.0})
		{
			const double db =
			    worstBoostDb (grid.spectrum (capTaps (c, grid, cap, delay, sign)), partners);
			if (db > bestDb)
			{
				bestDb = db;
				best = {delay, sign};
			}
		}
	}
	return best;
}

} // namespace

CBasicCabinets::CBasicCabinets (const CResponseGrid& grid) : m_grid (grid) {}

int CBasicCabinets::lowLength (int table) { return kComponents[(table - 1) / 2].lowLength; }

std::vector<double> CBasicCabinets::component (int table) const
{
	const ComponentFigures& c = kComponents[(table - 1) / 2];
	if (c.kind == Kind::C)
	{
		const CapAlignment alignment = alignCap (c);
		return capTaps (c, m_grid, capResponse (c.cap, m_grid), alignment.delay, alignment.sign);
	}
	const CRecording recording (m_grid);
	const double trim = recording.travelTime (c.take) - kOnset;
	std::vector<Cx> h = recording.closeTake (c.take, trim);
	if (c.kind == Kind::A && c.other.distance > 0.0)
	{
		// The neighbouring cone: its distance and angle to the capsule, heard by a cardioid
		// aimed at the first cone.
		const double r = c.take.distance + kDriverFigures[c.take.cab].coneDepth;
		const double spacing = c.other.distance;
		const double r2 = std::sqrt (r * r + spacing * spacing);
		CloseTake second = c.take;
		second.distance = r2 - kDriverFigures[c.take.cab].coneDepth;
		second.degrees = 180.0 / kPi * detAtan (spacing / r);
		second.side = c.other.side;
		const auto h2 = recording.closeTake (second, trim);
		const double pattern = CMicrophone (kMicrophoneFigures[c.take.mic]).pattern (r / r2);
		for (std::size_t k = 0; k < h.size (); ++k)
			h[k] += pattern * h2[k];
	}
	else if (c.kind == Kind::B)
	{
		const auto right = recording.closeTake (c.other, trim);
		for (std::size_t k = 0; k < h.size (); ++k)
			h[k] = 0.5 * (h[k] - right[k]);
	}
	std::vector<double> taps = m_grid.samples (h, kTableLength);
	const int length = lengthAt (c, m_grid);
	fadeOut (taps, length, length / 4);
	CLoudness (m_grid).normalise (taps, c.kind == Kind::A ? 0.0 : kSideLevelDb);
	return taps;
}

} // namespace cabgen

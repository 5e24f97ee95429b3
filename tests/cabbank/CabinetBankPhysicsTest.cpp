// Physical properties of the recorded cabinet programs, each checked over every program it
// concerns. Digits: microphone 0 "AKGP420", 1 "SM57", 2 "SM58", 3 "R122MKII"; environment
// 0 "Stand", 1 "GRF"; distance 0..2 (2, 15, 45 cm); position 0 "Axis", 1 "OffL", 2 "OffR";
// cabinet 0 "A1x12", 1 "C1x10", 2 "O1x10" (the open back), 3 "S1x8"; session 0..1.
#include "tests/cabbank/BankAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace bank;

namespace {

constexpr double kSpeedOfSound = 343.0;
constexpr double kDistances[3] = {0.02, 0.15, 0.45};

struct Digits
{
	int mic, env, dist, pos, cab, session;
};

// Every combination of the digits not fixed by the test (-1 = all of them).
void forEach (Digits fixed, const std::function<void (const Digits&)>& body)
{
	auto range = [] (int v, int n) { return v < 0 ? std::pair {0, n} : std::pair {v, v + 1}; };
	const auto [m0, m1] = range (fixed.mic, 4);
	const auto [e0, e1] = range (fixed.env, 2);
	const auto [d0, d1] = range (fixed.dist, 3);
	const auto [p0, p1] = range (fixed.pos, 3);
	const auto [c0, c1] = range (fixed.cab, 4);
	const auto [s0, s1] = range (fixed.session, 2);
	for (int s = s0; s < s1; ++s)
		for (int c = c0; c < c1; ++c)
			for (int p = p0; p < p1; ++p)
				for (int d = d0; d < d1; ++d)
					for (int e = e0; e < e1; ++e)
						for (int m = m0; m < m1; ++m)
							body ({m, e, d, p, c, s});
}

int programOf (const Digits& d) { return program (d.mic, d.env, d.dist, d.pos, d.cab, d.session); }

CPowerSpectrum low (const Digits& d)
{
	return CPowerSpectrum (recorded (programOf (d), false), kLowRate);
}

// Level of one band against another of the same table.
double tilt (const CPowerSpectrum& s, double lo, double hi, double refLo, double refHi)
{
	return s.bandDb (lo, hi) - s.bandDb (refLo, refHi);
}

} // namespace

TEST (CabinetBankPhysics, DynamicMicrophonesShowTheirPresencePeak)
{
	// SM57: about +5 dB near 5 to 6 kHz over the flat condenser; the SM58's is softer (each
	// take is placed anew, so by at least a little everywhere and by 1 dB on average).
	double softer = 0.0;
	int takes = 0;
	forEach ({0, -1, -1, -1, -1, -1}, [&] (const Digits& d) {
		const double condenser = tilt (low (d), 4500, 7000, 1000, 2000);
		const double sm57 =
		    tilt (low ({1, d.env, d.dist, d.pos, d.cab, d.session}), 4500, 7000, 1000, 2000);
		const double sm58 =
		    tilt (low ({2, d.env, d.dist, d.pos, d.cab, d.session}), 4500, 7000, 1000, 2000);
		EXPECT_GT (sm57 - condenser, 2.5) << "program " << programOf (d);
		EXPECT_GT (sm57 - sm58, 0.0) << "program " << programOf (d);
		softer += sm57 - sm58;
		++takes;
	});
	EXPECT_GT (softer / takes, 1.0);
}

TEST (CabinetBankPhysics, RibbonIsDarkerThanCondenserAbove8kHz)
{
	forEach ({0, -1, -1, -1, -1, -1}, [] (const Digits& d) {
		const double condenser = tilt (low (d), 8000, 16000, 1000, 4000);
		const double ribbon =
		    tilt (low ({3, d.env, d.dist, d.pos, d.cab, d.session}), 8000, 16000, 1000, 4000);
		EXPECT_GT (condenser - ribbon, 2.0) << "program " << programOf (d);
	});
}

TEST (CabinetBankPhysics, OnsetDelayGrowsWithDistanceByTheTravelTime)
{
	// At 96 kHz; the take's placement varies by a few millimetres (0.01 ms).
	forEach ({-1, -1, 0, -1, -1, -1}, [] (const Digits& d) {
		double onset[3];
		for (int dist = 0; dist < 3; ++dist)
			onset[dist] = onsetSeconds (
			    recorded (programOf ({d.mic, d.env, dist, d.pos, d.cab, d.session}), true),
			    kHighRate);
		for (int dist = 1; dist < 3; ++dist)
		{
			const double travel = (kDistances[dist] - kDistances[dist - 1]) / kSpeedOfSound;
			EXPECT_NEAR (onset[dist] - onset[dist - 1], travel, 0.05e-3)
			    << "program " << programOf (d);
		}
		EXPECT_LT (onset[0], 0.5e-3) << "program " << programOf (d);
	});
}

TEST (CabinetBankPhysics, ProximityBassFallsWithDistance)
{
	// Every microphone here is directional. The proximity effect tilts the lows (6 dB per octave),
	// so compare 50-120 Hz with 200-400 Hz: a floor's broad low boost shifts both alike.
	forEach ({-1, -1, 0, -1, -1, -1}, [] (const Digits& d) {
		double bass[3];
		for (int dist = 0; dist < 3; ++dist)
			bass[dist] =
			    tilt (low ({d.mic, d.env, dist, d.pos, d.cab, d.session}), 50, 120, 200, 400);
		EXPECT_GT (bass[0] - bass[1], 0.5) << "program " << programOf (d);
		EXPECT_GT (bass[1] - bass[2], 0.5) << "program " << programOf (d);
	});
}

TEST (CabinetBankPhysics, OffAxisIsDarkerThanOnAxis)
{
	forEach ({-1, -1, -1, 0, -1, -1}, [] (const Digits& d) {
		const double axis = tilt (low (d), 4000, 10000, 500, 2000);
		for (int pos = 1; pos < 3; ++pos)
		{
			const double off =
			    tilt (low ({d.mic, d.env, d.dist, pos, d.cab, d.session}), 4000, 10000, 500, 2000);
			EXPECT_GT (axis - off, 1.5) << "program " << programOf (d) << " position " << pos;
		}
	});
}

TEST (CabinetBankPhysics, LeftAndRightOfTheConeDiffer)
{
	forEach ({-1, -1, -1, 1, 0, -1}, [] (const Digits& d) {
		const auto left = low (d).thirdOctavesDb (1000, 8000);
		const auto right =
		    low ({d.mic, d.env, d.dist, 2, d.cab, d.session}).thirdOctavesDb (1000, 8000);
		double largest = 0.0;
		for (std::size_t i = 0; i < left.size (); ++i)
			largest = std::max (largest, std::fabs (left[i] - right[i]));
		EXPECT_GT (largest, 0.5) << "program " << programOf (d);
	});
}

TEST (CabinetBankPhysics, OpenBackHasLessEnergyBelow100Hz)
{
	// All tables have the same loudness, so their energies below 100 Hz compare directly.
	forEach ({-1, -1, -1, -1, 2, -1}, [] (const Digits& d) {
		const double open = low (d).energyDb (20, 100);
		for (int cab : {0, 1, 3})
		{
			const double closed =
			    low ({d.mic, d.env, d.dist, d.pos, cab, d.session}).energyDb (20, 100);
			EXPECT_GT (closed - open, 1.0)
			    << "program " << programOf (d) << " against cabinet " << cab;
		}
	});
}

TEST (CabinetBankPhysics, TwoSessionsAreCloseButNotIdentical)
{
	forEach ({-1, -1, -1, -1, -1, 0}, [] (const Digits& d) {
		const auto first = low (d).thirdOctavesDb (100, 8000);
		const auto second =
		    low ({d.mic, d.env, d.dist, d.pos, d.cab, 1}).thirdOctavesDb (100, 8000);
		double largest = 0.0;
		double squares = 0.0;
		for (std::size_t i = 0; i < first.size (); ++i)
		{
			largest = std::max (largest, std::fabs (first[i] - second[i]));
			squares += (first[i] - second[i]) * (first[i] - second[i]);
		}
		EXPECT_GT (largest, 0.1) << "program " << programOf (d);
		EXPECT_LT (largest, 2.5) << "program " << programOf (d);
		EXPECT_LT (std::sqrt (squares / first.size ()), 1.0) << "program " << programOf (d);
	});
}

TEST (CabinetBankPhysics, LoudnessSpreadIsWithin1dB)
{
	// The measure: power gain for a guitar-like spectrum, K-weighted (BankAnalysis.cpp), over
	// both families of every recorded program and the basic cabinets' A components.
	std::vector<double> levels;
	for (int p = 8; p < 584; ++p)
		for (bool high : {false, true})
			levels.push_back (
			    CPowerSpectrum (recorded (p, high), high ? kHighRate : kLowRate).loudnessDb ());
	for (int t : {1, 7, 11, 13, 15})
		for (int family = 0; family < 2; ++family)
			levels.push_back (
			    CPowerSpectrum (table (t + family), family ? kHighRate : kLowRate).loudnessDb ());
	const auto [lo, hi] = std::minmax_element (levels.begin (), levels.end ());
	EXPECT_LE (*hi - *lo, 1.0);
	EXPECT_NEAR (*lo, 0.0, 0.5); // unity gain for a guitar
}

TEST (CabinetBankPhysics, RateFamiliesMatchBelow18kHz)
{
	// The 96 kHz table holds 10.7 ms of the response, the 44.1 kHz one 23.2 ms: from 315 Hz up
	// the third-octave bands agree within 1.5 dB; below, where the shorter table cannot hold the
	// box resonance's ringing and the later room, within 3.5 dB.
	for (int p = 8; p < 584; ++p)
	{
		const auto lo = CPowerSpectrum (recorded (p, false), kLowRate).thirdOctavesDb (100, 18000);
		const auto hi = CPowerSpectrum (recorded (p, true), kHighRate).thirdOctavesDb (100, 18000);
		for (std::size_t i = 0; i < lo.size (); ++i)
		{
			const double centre = 100.0 * std::pow (2.0, i / 3.0);
			EXPECT_NEAR (lo[i], hi[i], centre < 300.0 ? 3.5 : 1.5)
			    << "program " << p << " band " << centre;
		}
	}
}

#include "tools/demo/DemoScore.h"

namespace Ferrowind::Demo {

namespace {

constexpr double kBeat = 0.6; // 100 beats per minute
constexpr double kEighth = kBeat / 2;

// Chord shapes: MIDI note per string, -1 for a string left out.
constexpr int kOpenE[6] = {40, 47, 52, 56, 59, 64};
constexpr int kOpenA[6] = {-1, 45, 52, 57, 61, 64};
constexpr int kOpenD[6] = {-1, -1, 50, 57, 62, 66};
constexpr int kOpenG[6] = {43, 47, 50, 55, 59, 67};
constexpr int kPowerE[6] = {40, 47, 52, -1, -1, -1};
constexpr int kPowerG[6] = {43, 50, 55, -1, -1, -1};
constexpr int kPowerA[6] = {-1, 45, 52, 57, -1, -1};

// Single-note line in E minor pentatonic: beat offset, string, note, length in eighths.
struct LineNote
{
	double beat;
	int string;
	int midi;
	double eighths;
};
constexpr LineNote kLick[] = {
    {0.0, 2, 52, 1}, {0.5, 2, 55, 1}, {1.0, 3, 57, 1}, {1.5, 3, 59, 1}, {2.0, 4, 62, 2},
    {3.0, 4, 64, 1}, {3.5, 4, 62, 1}, {4.0, 3, 59, 3}, {5.5, 3, 57, 1}, {6.0, 2, 55, 1},
    {6.5, 2, 57, 1}, {7.0, 2, 55, 1}, {7.5, 2, 52, 4},
};

// Bass line: beat offset, string, note, length in eighths, palm mute.
struct BassNote
{
	double beat;
	int string;
	int midi;
	double eighths;
	bool mute;
};
constexpr BassNote kBassLine[] = {
    {0.0, 0, 28, 1.8, false}, {1.0, 0, 28, 0.8, true},  {1.5, 1, 35, 0.8, true},
    {2.0, 1, 40, 1.8, false}, {3.0, 1, 38, 1.8, false}, {4.0, 1, 33, 1.8, false},
    {5.0, 1, 33, 0.8, true},  {5.5, 2, 40, 0.8, true},  {6.0, 2, 45, 1.8, false},
    {7.0, 1, 35, 1.8, false}, {8.0, 0, 28, 6, false},
};

void strum (Score& score, const int (&shape)[6], double time, bool down, double velocity,
            double length)
{
	// A pick crosses the strings about 10 ms apart; an up-strum starts at the top.
	double at = time;
	for (int k = 0; k < 6; ++k)
	{
		const int string = down ? k : 5 - k;
		if (shape[string] < 0)
			continue;
		score.notes.push_back ({at, string, shape[string], velocity * (down ? 1.0 : 0.8),
		                        length - (at - time), false});
		at += 0.011;
	}
}

void chug (Score& score, const int (&shape)[6], double time, double velocity, bool palmMute)
{
	for (int string = 0; string < 6; ++string)
		if (shape[string] >= 0)
			score.notes.push_back ({time + 0.004 * string, string, shape[string], velocity,
			                        palmMute ? kEighth * 0.9 : kBeat * 1.4, palmMute});
}

} // namespace

Score guitarScore ()
{
	Score score {{40, 45, 50, 55, 59, 64}, 0.11, 0.16, 0.8, 0.12, 4.0, 15.5, {}};
	// Bars 1 and 2: open chords, down and up.
	strum (score, kOpenE, 0.0, true, 0.9, 0.9);
	strum (score, kOpenE, 0.9, false, 0.7, 0.3);
	strum (score, kOpenE, 1.2, true, 0.85, 1.2);
	strum (score, kOpenA, 2.4, true, 0.9, 1.2);
	strum (score, kOpenD, 3.6, true, 0.85, 0.6);
	strum (score, kOpenD, 4.2, false, 0.7, 0.6);
	// Bars 3 and 4: palm-muted eighths with open power chords between.
	const double chugs = 4.8;
	for (int k = 0; k < 16; ++k)
	{
		const double t = chugs + k * kEighth;
		if (k == 7 || k == 15)
			continue;
		const bool accent = k == 6 || k == 14;
		const auto& shape = k < 8 ? kPowerE : (k < 12 ? kPowerG : kPowerA);
		chug (score, accent ? shape : kPowerE, t, accent ? 0.95 : 0.75 + 0.05 * (k % 2), !accent);
	}
	// Bars 5 and 6: a single-note line.
	const double line = 9.6;
	for (const auto& n : kLick)
		score.notes.push_back (
		    {line + n.beat * kBeat, n.string, n.midi, 0.8, n.eighths * kEighth, false});
	// The last chord rings out.
	strum (score, kOpenG, 12.6, true, 0.8, 0.6);
	strum (score, kOpenE, 13.2, true, 0.95, 2.0);
	return score;
}

Score bassScore ()
{
	Score score {{28, 33, 38, 43}, 0.18, 0.22, 0.35, 0.3, 6.0, 8.0, {}};
	for (const auto& n : kBassLine)
		score.notes.push_back (
		    {n.beat * kBeat, n.string, n.midi, n.mute ? 0.75 : 0.9, n.eighths * kEighth, n.mute});
	return score;
}

} // namespace Ferrowind::Demo

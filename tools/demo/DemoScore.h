#pragma once
// What the demo instruments play: strummed chords, palm-muted chugs and a single-note line on
// guitar, a root-and-fifth line on bass.

#include <vector>

namespace Ferrowind::Demo {

struct ScoreNote
{
	double time;     // seconds from the start
	int string;      // 0 = lowest
	int midi;        // MIDI note number
	double velocity; // 0..1
	double length;   // seconds until the note is damped
	bool palmMute;
};

struct Score
{
	std::vector<int> openStrings; // MIDI notes of the open strings, lowest first
	double pickupPosition;        // fraction of the string from the bridge
	double pickPosition;
	double brightness;
	double damping;
	double decaySeconds;
	double seconds; // length of the recording
	std::vector<ScoreNote> notes;
};

Score guitarScore ();
Score bassScore ();

} // namespace Ferrowind::Demo

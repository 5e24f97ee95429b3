#pragma once

// Shape of the bank and the digits of a recorded program.
namespace cabgen {

constexpr int kTableCount = 1173;
constexpr int kTableLength = 1024;
constexpr int kLowRate = 44100;
constexpr int kHighRate = 96000;
constexpr int kFirstRecordedProgram = 8;
constexpr int kRecordedPrograms = 576;

// p = 8 + mic + 4 env + 8 dist + 24 pos + 72 cab + 288 session
struct RecordingSetup
{
	int mic = 0;     // "AKGP420", "SM57", "SM58", "R122MKII"
	int env = 0;     // "Stand", "GRF"
	int dist = 0;    // "Dist0", "Dist1", "Dist2"
	int pos = 0;     // "Axis", "OffL", "OffR"
	int cab = 0;     // "A1x12", "C1x10", "O1x10", "S1x8"
	int session = 0; // "Session1", "Session2"
};

inline RecordingSetup setupOfProgram (int program)
{
	int v = program - kFirstRecordedProgram;
	RecordingSetup s;
	s.mic = v % 4;
	v /= 4;
	s.env = v % 2;
	v /= 2;
	s.dist = v % 3;
	v /= 3;
	s.pos = v % 3;
	v /= 3;
	s.cab = v % 4;
	s.session = v / 4;
	return s;
}

} // namespace cabgen

#pragma once

#include "dsp/CabinetBankLayout.h"

// Shape of the bank and the digits of a recorded program.
namespace cabgen {

using Ferrowind::CabinetBank::kFirstRecordedProgram;
using Ferrowind::CabinetBank::kHighRate;
using Ferrowind::CabinetBank::kLowRate;
using Ferrowind::CabinetBank::kRecordedPrograms;
using Ferrowind::CabinetBank::kTableCount;
using Ferrowind::CabinetBank::kTableLength;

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
	namespace Bank = Ferrowind::CabinetBank;
	int v = program - kFirstRecordedProgram;
	RecordingSetup s;
	s.mic = v % Bank::kMicrophones;
	v /= Bank::kMicrophones;
	s.env = v % Bank::kEnvironments;
	v /= Bank::kEnvironments;
	s.dist = v % Bank::kDistances;
	v /= Bank::kDistances;
	s.pos = v % Bank::kPositions;
	v /= Bank::kPositions;
	s.cab = v % Bank::kRecordedCabinets;
	s.session = v / Bank::kRecordedCabinets;
	return s;
}

} // namespace cabgen

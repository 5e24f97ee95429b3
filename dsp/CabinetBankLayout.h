#pragma once
// The shape of the cabinet bank, shared by its generator, the assembler file that embeds it, the
// convolver and the engine. Standard library only; the macros serve the assembler.

#define FERROWIND_CAB_TABLE_COUNT 1173
#define FERROWIND_CAB_TABLE_LENGTH 1024

#ifndef __ASSEMBLER__

namespace Ferrowind::CabinetBank {

// Table t holds kTableLength doubles at bank + t * kTableLength; table 0 is silent.
inline constexpr int kTableCount = FERROWIND_CAB_TABLE_COUNT;
inline constexpr int kTableLength = FERROWIND_CAB_TABLE_LENGTH;

// Programs 0 to 7 are the basic cabinets, mixed from component tables 1 to 20; program
// kFirstRecordedProgram + r is recording r, held in tables kFirstRecordedTable + 2r (low-rate
// family) and kFirstRecordedTable + 2r + 1 (high-rate family).
inline constexpr int kBasicPrograms = 8;
inline constexpr int kFirstRecordedProgram = kBasicPrograms;
inline constexpr int kRecordedPrograms = 576;
inline constexpr int kProgramCount = kFirstRecordedProgram + kRecordedPrograms;
inline constexpr int kFirstRecordedTable = 21;

// The rates each family was made for, and the rate from which the high family is used.
inline constexpr int kLowRate = 44100;
inline constexpr int kHighRate = 96000;
inline constexpr int kHighRateThreshold = 50000;

// The recordings: 4 microphones, 2 environments, 3 distances, 3 positions, 4 cabinets, 2 sessions,
// the microphone varying fastest.
inline constexpr int kMicrophones = 4;
inline constexpr int kEnvironments = 2;
inline constexpr int kDistances = 3;
inline constexpr int kPositions = 3;
inline constexpr int kRecordedCabinets = 4;
inline constexpr int kSessions = 2;

inline constexpr int kEnvironmentStride = kMicrophones;
inline constexpr int kDistanceStride = kEnvironmentStride * kEnvironments;
inline constexpr int kPositionStride = kDistanceStride * kDistances;
inline constexpr int kCabinetStride = kPositionStride * kPositions;
inline constexpr int kSessionStride = kCabinetStride * kRecordedCabinets;

constexpr int recordedProgram (int mic, int env, int dist, int pos, int cab, int session)
{
	return kFirstRecordedProgram + mic + kEnvironmentStride * env + kDistanceStride * dist +
	       kPositionStride * pos + kCabinetStride * cab + kSessionStride * session;
}

static_assert (kFirstRecordedTable + 2 * kRecordedPrograms == kTableCount);
static_assert (kSessionStride * kSessions == kRecordedPrograms);

} // namespace Ferrowind::CabinetBank

#endif

#pragma once
// The VST 2 binary interface as hosts and effects exchange it: the effect record, the host
// callback, the opcodes both sides send, and the records passed along with them. Written from
// the interface's public description; layouts are those of the 64-bit platforms (natural
// alignment), checked at the end.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define FERROWIND_VST2_CALL __cdecl
#else
#define FERROWIND_VST2_CALL
#endif

namespace Ferrowind::Vst2 {

struct AEffect;

using audioMasterCallback = intptr_t (FERROWIND_VST2_CALL*) (AEffect* effect, int32_t opcode,
                                                             int32_t index, intptr_t value,
                                                             void* ptr, float opt);
using AEffectDispatcherProc = intptr_t (FERROWIND_VST2_CALL*) (AEffect* effect, int32_t opcode,
                                                               int32_t index, intptr_t value,
                                                               void* ptr, float opt);
using AEffectProcessProc = void (FERROWIND_VST2_CALL*) (AEffect* effect, float** inputs,
                                                        float** outputs, int32_t sampleFrames);
using AEffectProcessDoubleProc = void (FERROWIND_VST2_CALL*) (AEffect* effect, double** inputs,
                                                              double** outputs,
                                                              int32_t sampleFrames);
using AEffectSetParameterProc = void (FERROWIND_VST2_CALL*) (AEffect* effect, int32_t index,
                                                             float parameter);
using AEffectGetParameterProc = float (FERROWIND_VST2_CALL*) (AEffect* effect, int32_t index);

// 'VstP'
inline constexpr int32_t kEffectMagic = 0x56737450;

struct AEffect
{
	int32_t magic;
	AEffectDispatcherProc dispatcher;
	AEffectProcessProc process; // accumulating; superseded by processReplacing
	AEffectSetParameterProc setParameter;
	AEffectGetParameterProc getParameter;
	int32_t numPrograms;
	int32_t numParams;
	int32_t numInputs;
	int32_t numOutputs;
	int32_t flags;
	intptr_t resvd1;
	intptr_t resvd2;
	int32_t initialDelay; // latency in samples
	int32_t realQualities;
	int32_t offQualities;
	float ioRatio;
	void* object; // the effect's own object
	void* user;   // the host's
	int32_t uniqueID;
	int32_t version;
	AEffectProcessProc processReplacing;
	AEffectProcessDoubleProc processDoubleReplacing;
	char future[56];
};

// AEffect::flags
enum : int32_t
{
	effFlagsHasEditor = 1 << 0,
	effFlagsCanReplacing = 1 << 4,
	effFlagsProgramChunks = 1 << 5,
	effFlagsIsSynth = 1 << 8,
	effFlagsNoSoundInStop = 1 << 9,
	effFlagsCanDoubleReplacing = 1 << 12,
};

// Host to effect, through AEffect::dispatcher.
enum : int32_t
{
	effOpen = 0,
	effClose = 1,
	effSetProgram = 2,
	effGetProgram = 3,
	effSetProgramName = 4,
	effGetProgramName = 5,
	effGetParamLabel = 6,
	effGetParamDisplay = 7,
	effGetParamName = 8,
	effSetSampleRate = 10,
	effSetBlockSize = 11,
	effMainsChanged = 12,
	effEditGetRect = 13,
	effEditOpen = 14,
	effEditClose = 15,
	effEditIdle = 19,
	effIdentify = 22,
	effGetChunk = 23,
	effSetChunk = 24,
	effProcessEvents = 25,
	effCanBeAutomated = 26,
	effString2Parameter = 27,
	effGetProgramNameIndexed = 29,
	effGetInputProperties = 33,
	effGetOutputProperties = 34,
	effGetPlugCategory = 35,
	effSetSpeakerArrangement = 42,
	effSetBlockSizeAndSampleRate = 43,
	effSetBypass = 44,
	effGetEffectName = 45,
	effGetVendorString = 47,
	effGetProductString = 48,
	effGetVendorVersion = 49,
	effVendorSpecific = 50,
	effCanDo = 51,
	effGetTailSize = 52,
	effIdle = 53,
	effGetParameterProperties = 56,
	effGetVstVersion = 58,
	effEditKeyDown = 59,
	effEditKeyUp = 60,
	effSetEditKnobMode = 61,
	effBeginSetProgram = 67,
	effEndSetProgram = 68,
	effGetSpeakerArrangement = 69,
	effStartProcess = 71,
	effStopProcess = 72,
	effSetProcessPrecision = 77,
};

// Effect to host, through the host callback.
enum : int32_t
{
	audioMasterAutomate = 0,
	audioMasterVersion = 1,
	audioMasterCurrentId = 2,
	audioMasterIdle = 3,
	audioMasterGetTime = 7,
	audioMasterProcessEvents = 8,
	audioMasterIOChanged = 13,
	audioMasterSizeWindow = 15,
	audioMasterGetSampleRate = 16,
	audioMasterGetBlockSize = 17,
	audioMasterGetCurrentProcessLevel = 23,
	audioMasterGetVendorString = 32,
	audioMasterGetProductString = 33,
	audioMasterGetVendorVersion = 34,
	audioMasterCanDo = 37,
	audioMasterUpdateDisplay = 42,
	audioMasterBeginEdit = 43,
	audioMasterEndEdit = 44,
};

// What audioMasterGetCurrentProcessLevel answers for a host rendering offline.
inline constexpr intptr_t kVstProcessLevelOffline = 4;

// effGetPlugCategory
enum : int32_t
{
	kPlugCategUnknown = 0,
	kPlugCategEffect = 1,
	kPlugCategSynth = 2,
};

// The VST 2 version an effect of this interface reports (effGetVstVersion).
inline constexpr int32_t kVstVersion = 2400;

// Text sizes, terminator included. Parameter names, units and values get the interface's eight
// characters: the smallest buffer a host passes for them (a units buffer of nine bytes); full
// titles go through effGetParameterProperties.
inline constexpr size_t kVstMaxParamStrLen = 9;
inline constexpr size_t kVstMaxProgNameLen = 24;
inline constexpr size_t kVstMaxEffectNameLen = 32;
inline constexpr size_t kVstMaxVendorStrLen = 64;
inline constexpr size_t kVstMaxProductStrLen = 64;

struct ERect
{
	int16_t top;
	int16_t left;
	int16_t bottom;
	int16_t right;
};

// Events handed over with effProcessEvents.
enum : int32_t
{
	kVstMidiType = 1,
	kVstSysExType = 6,
};

enum : int32_t
{
	kVstMidiEventIsRealtime = 1 << 0,
};

struct VstEvent
{
	int32_t type;
	int32_t byteSize;
	int32_t deltaFrames; // offset in the next processed block
	int32_t flags;
	char data[16];
};

struct VstMidiEvent
{
	int32_t type; // kVstMidiType
	int32_t byteSize;
	int32_t deltaFrames;
	int32_t flags;
	int32_t noteLength; // in samples, 0 when unknown
	int32_t noteOffset;
	char midiData[4]; // one short message; the fourth byte is unused
	char detune;      // cents, -64 to 63
	char noteOffVelocity;
	char reserved1;
	char reserved2;
};

struct VstEvents
{
	int32_t numEvents;
	intptr_t reserved;
	VstEvent* events[2]; // numEvents entries in fact
};

// audioMasterGetTime: its value argument says which of the optional fields the effect wants.
enum : int32_t
{
	kVstTransportChanged = 1 << 0,
	kVstTransportPlaying = 1 << 1,
	kVstTransportCycleActive = 1 << 2,
	kVstTransportRecording = 1 << 3,
	kVstNanosValid = 1 << 8,
	kVstPpqPosValid = 1 << 9,
	kVstTempoValid = 1 << 10,
	kVstBarsValid = 1 << 11,
	kVstCyclePosValid = 1 << 12,
	kVstTimeSigValid = 1 << 13,
	kVstSmpteValid = 1 << 14,
	kVstClockValid = 1 << 15,
};

struct VstTimeInfo
{
	double samplePos;
	double sampleRate;
	double nanoSeconds;
	double ppqPos;
	double tempo;
	double barStartPos;
	double cycleStartPos;
	double cycleEndPos;
	int32_t timeSigNumerator;
	int32_t timeSigDenominator;
	int32_t smpteOffset;
	int32_t smpteFrameRate;
	int32_t samplesToNextClock;
	int32_t flags;
};

// VstTimeInfo::smpteFrameRate
enum : int32_t
{
	kVstSmpte24fps = 0,
	kVstSmpte25fps = 1,
	kVstSmpte2997fps = 2,
	kVstSmpte30fps = 3,
	kVstSmpte2997dfps = 4,
	kVstSmpte30dfps = 5,
	kVstSmpte239fps = 10,
	kVstSmpte249fps = 11,
	kVstSmpte599fps = 12,
	kVstSmpte60fps = 13,
};

// effGetInputProperties / effGetOutputProperties
enum : int32_t
{
	kVstPinIsActive = 1 << 0,
	kVstPinIsStereo = 1 << 1,
	kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties
{
	char label[64];
	int32_t flags;
	int32_t arrangementType;
	char shortLabel[8];
	char future[48];
};

// effGetParameterProperties
enum : int32_t
{
	kVstParameterIsSwitch = 1 << 0,
	kVstParameterUsesIntegerMinMax = 1 << 1,
	kVstParameterUsesFloatStep = 1 << 2,
	kVstParameterUsesIntStep = 1 << 3,
};

struct VstParameterProperties
{
	float stepFloat;
	float smallStepFloat;
	float largeStepFloat;
	char label[64];
	int32_t flags;
	int32_t minInteger;
	int32_t maxInteger;
	int32_t stepInteger;
	int32_t largeStepInteger;
	char shortLabel[8];
	int16_t displayIndex;
	int16_t category;
	int16_t numParametersInCategory;
	int16_t reserved;
	char categoryLabel[24];
	char future[16];
};

// effSetSpeakerArrangement hands one of these for each side.
enum : int32_t
{
	kSpeakerArrMono = 0,
	kSpeakerArrStereo = 1,
};

struct VstSpeakerProperties
{
	float azimuth;
	float elevation;
	float radius;
	float reserved;
	char name[64];
	int32_t type;
	char future[28];
};

struct VstSpeakerArrangement
{
	int32_t type;
	int32_t numChannels;
	VstSpeakerProperties speakers[8]; // numChannels entries in fact
};

#if INTPTR_MAX == INT64_MAX
static_assert (sizeof (AEffect) == 192 && offsetof (AEffect, initialDelay) == 80 &&
                   offsetof (AEffect, object) == 96 && offsetof (AEffect, uniqueID) == 112 &&
                   offsetof (AEffect, processReplacing) == 120,
               "AEffect layout");
static_assert (sizeof (VstEvents) == 32 && offsetof (VstEvents, events) == 16, "VstEvents layout");
#endif
static_assert (sizeof (VstEvent) == 32 && sizeof (VstMidiEvent) == 32, "event layout");
static_assert (sizeof (VstTimeInfo) == 88 && offsetof (VstTimeInfo, flags) == 84,
               "VstTimeInfo layout");
static_assert (sizeof (ERect) == 8, "ERect layout");
static_assert (sizeof (VstPinProperties) == 128, "VstPinProperties layout");
static_assert (sizeof (VstParameterProperties) == 152, "VstParameterProperties layout");
static_assert (sizeof (VstSpeakerProperties) == 112 && sizeof (VstSpeakerArrangement) == 904,
               "speaker layout");

} // namespace Ferrowind::Vst2

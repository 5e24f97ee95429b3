
namespace Ferrowind::Engine {

#pragma once

// Slots of CPlugIn::m_nOptions that the host layer and the editor read; other slots are unused.
enum IntOption : int
{
	kOptionKnobMode = 2,         // knob mode handed to the editor when it is created
	kOptionAuxInput = 4,         // non-zero adds an auxiliary (side-chain) input bus
	kOptionUpdateQueues = 5,     // non-zero turns on sample-accurate parameter update queues
	kOptionQueueGranularity = 6, // frames between queued parameter updates
	kOptionInfiniteTail = 7,     // 1 reports an infinite tail
	kOptionQuality = 8,          // set by the host layer before prepare: a SoundQuality
	kOptionRampFrames = 9,       // set by the host layer before a change: frames it takes to get
	                             // there; 0 when the host did not say, -1 for a state or preset
	kOptionResting = 10,         // set by the host layer while a bypass has faded the engine out:
	                             // processFrame then only hears the input, its output unused
	kOptionResumeFrames = 11,    // set by the engine in prepare: frames after a rest before its
	                             // output is sound again; 0 when it needs no more than its delay
};

// How the engine renders, chosen by the host layer for each processing set-up.
enum SoundQuality : int
{
	kQualityAsSpecified = 0, // the chain as designed, at the host rate
	kQualityAntiAliased = 1, // valve and power stages oversampled
};

// Slots of CPlugIn::m_fOptions.
enum FloatOption : int
{
	kOptionLatency = 0, // frames; the host layer truncates it
	kOptionTailMs = 1,
};

} // namespace Ferrowind::Engine

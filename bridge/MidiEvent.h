#pragma once

#include "pluginterfaces/vst/ivstevents.h"

namespace Ferrowind::Bridge {

// A raw MIDI message as the VST 3 event the effect takes: notes and polyphonic pressure as
// themselves, anything else as a chord event carrying the raw bytes, tagged as the effect reads
// it back. `status` is the status byte without its channel (system messages whole).
struct RawMidi
{
	Steinberg::uint8 status = 0;
	Steinberg::int16 channel = 0;
	Steinberg::int16 data1 = 0;
	Steinberg::int16 data2 = 0;
	Steinberg::int32 offset = 0;
	bool live = false;
	// What only some formats carry: a note's tuning in cents, its length in frames, and the
	// release velocity of a note on with velocity 0.
	float detune = 0.0f;
	Steinberg::int32 noteLength = 0;
	Steinberg::int16 releaseVelocity = 0;
};

Steinberg::Vst::Event midiEvent (const RawMidi& midi);

} // namespace Ferrowind::Bridge

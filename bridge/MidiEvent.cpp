#include "bridge/MidiEvent.h"

namespace Ferrowind::Bridge {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// How this effect takes MIDI that VST 3 has no event for: the raw message in a chord event
// tagged with this text.
const TChar kRawMidiTag[] = {'V', 'U', 'R', 'I', 'M', 'I', 'D', 'I', 0};

} // namespace

Event midiEvent (const RawMidi& midi)
{
	Event event {};
	event.busIndex = 0;
	event.sampleOffset = midi.offset;
	event.flags = midi.live ? Event::kIsLive : 0;
	const int16 channel = midi.channel;
	const int16 d1 = midi.data1;
	const int16 d2 = midi.data2;
	if (midi.status == 0x90 && d2 > 0)
	{
		event.type = Event::kNoteOnEvent;
		event.noteOn = {channel, d1, midi.detune, d2 / 127.0f, midi.noteLength, -1};
	}
	else if (midi.status == 0x80 || midi.status == 0x90)
	{
		const int16 velocity = midi.status == 0x80 ? d2 : midi.releaseVelocity;
		event.type = Event::kNoteOffEvent;
		event.noteOff = {channel, d1, velocity / 127.0f, -1, midi.detune};
	}
	else if (midi.status == 0xA0)
	{
		event.type = Event::kPolyPressureEvent;
		event.polyPressure = {channel, d1, d2 / 127.0f, -1};
	}
	else
	{
		event.type = Event::kChordEvent;
		event.chord = {channel, static_cast<int16> (midi.status), d1, static_cast<uint16> (d2),
		               kRawMidiTag};
	}
	return event;
}

} // namespace Ferrowind::Bridge

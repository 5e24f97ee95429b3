// What the host reads and sets outside the audio calls: ports, parameters, state, latency, tail,
// render mode and factory presets.

#include "clap/ClapPlugin.h"

#include "clap/ClapPresetFiles.h"

#include "bridge/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ferrowind::Clap {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Bridge::Role;

// Audio ports: one main input and output, stereo or (by configuration) mono.

uint32_t ClapPlugin::audioPortCount (bool input) const { return 1; }

// Input and output get the same description except for the name. It is the effect's bus 0 name
// when getBusInfo succeeds, and "Input" or "Output" otherwise.
bool ClapPlugin::audioPortInfo (uint32_t index, bool input, clap_audio_port_info_t* info) const
{
	if (index != 0 || !info)
		return false;
	std::memset (info, 0, sizeof *info);
	info->id = 0;
	BusInfo bus {};
	std::string name = input ? "Input" : "Output";
	if (m_pBridge->component ()->getBusInfo (kAudio, input ? kInput : kOutput, 0, bus) == kResultOk)
		name = Bridge::toUtf8 (bus.name);
	Bridge::copyText (info->name, name.c_str (), sizeof info->name);
	info->flags = CLAP_AUDIO_PORT_IS_MAIN;
	// The channel count follows m_nChannels, which only selectAudioPortsConfig changes here. A
	// count of 1 is mono, any other is reported as stereo.
	info->channel_count = static_cast<uint32_t> (m_nChannels);
	info->port_type = m_nChannels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
	info->in_place_pair = CLAP_INVALID_ID;
	return true;
}

uint32_t ClapPlugin::audioPortsConfigCount () const { return 2; }

// Config 0 is stereo and config 1 is mono; these are the same IDs that selectAudioPortsConfig
// accepts.
bool ClapPlugin::audioPortsConfig (uint32_t index, clap_audio_ports_config_t* config) const
{
	if (index > 1 || !config)
		return false;
	std::memset (config, 0, sizeof *config);
	const uint32_t channels = index == 0 ? 2 : 1;
	const char* type = channels == 2 ? CLAP_PORT_STEREO : CLAP_PORT_MONO;
	config->id = index;
	Bridge::copyText (config->name, channels == 2 ? "Stereo" : "Mono", sizeof config->name);
	config->input_port_count = 1;
	config->output_port_count = 1;
	config->has_main_input = true;
	config->main_input_channel_count = channels;
	config->main_input_port_type = type;
	config->has_main_output = true;
	config->main_output_channel_count = channels;
	config->main_output_port_type = type;
	return true;
}

bool ClapPlugin::selectAudioPortsConfig (clap_id id)
{
	// A config can be selected only while inactive.
	if (m_bActive || id > 1)
		return false;
	// Max frames are at least 1024 here; for example, m_uMaxFrames 256 sets up 1024.
	const int32_t channels = id == 0 ? 2 : 1;
	// The effect's own arrangement rules decide; a refused one leaves the one it had.
	if (!m_pBridge->setup (m_dSampleRate, static_cast<int32_t> (std::max (m_uMaxFrames, 1024u)),
	                       channels, m_bOffline ? kOffline : kRealtime))
	{
		// After a refusal the previous channel count is set up again, so the effect and
		// m_nChannels agree.
		m_pBridge->setup (m_dSampleRate, static_cast<int32_t> (std::max (m_uMaxFrames, 1024u)),
		                  m_nChannels, m_bOffline ? kOffline : kRealtime);
		return false;
	}
	m_nChannels = channels;
	return true;
}

// Note ports: one MIDI input, for the parameters MIDI controllers move and the notes the
// effect hears.

uint32_t ClapPlugin::notePortCount (bool input) const { return input ? 1 : 0; }

// There is only input note port 0. MIDI is preferred, and CLAP note events are accepted too.
bool ClapPlugin::notePortInfo (uint32_t index, bool input, clap_note_port_info_t* info) const
{
	if (!input || index != 0 || !info)
		return false;
	std::memset (info, 0, sizeof *info);
	info->id = 0;
	info->supported_dialects = CLAP_NOTE_DIALECT_MIDI | CLAP_NOTE_DIALECT_CLAP;
	info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
	Bridge::copyText (info->name, "MIDI In", sizeof info->name);
	return true;
}

// Parameters

uint32_t ClapPlugin::paramCount () const
{
	// The index in paramInfo is a position in this table; the clap_id is the entry's own p.id.
	return static_cast<uint32_t> (m_pBridge->table ().size ());
}

bool ClapPlugin::paramInfo (uint32_t index, clap_param_info_t* info) const
{
	const auto& table = m_pBridge->table ();
	if (!info || index >= static_cast<uint32_t> (table.size ()))
		return false;
	const Bridge::Parameter& p = table[static_cast<int32_t> (index)];
	std::memset (info, 0, sizeof *info);
	info->id = p.id;
	uint32_t flags = 0;
	if (steps (p) > 0)
		flags |= CLAP_PARAM_IS_STEPPED;
	if ((p.flags & ParameterInfo::kIsList) && p.stepCount > 0)
		flags |= CLAP_PARAM_IS_ENUM;
	if (p.flags & ParameterInfo::kCanAutomate)
		flags |= CLAP_PARAM_IS_AUTOMATABLE;
	if (p.flags & ParameterInfo::kIsHidden)
		flags |= CLAP_PARAM_IS_HIDDEN;
	if (p.role == Role::Bypass)
		flags |= CLAP_PARAM_IS_BYPASS;
	// This is assignment, not OR: a meter is reported only as read-only, without the stepped,
	// automatable, hidden or bypass flags.
	if (p.role == Role::Meter)
		flags = CLAP_PARAM_IS_READONLY;
	info->flags = flags;
	info->cookie = nullptr;
	Bridge::copyText (info->name, p.title.c_str (), sizeof info->name);
	info->min_value = 0;
	// Stepped parameters range over 0 .. steps (for example, 4 steps give 0..4), and continuous
	// ones over 0..1. The default goes through toClap, as paramValue's values do.
	info->max_value = steps (p) > 0 ? steps (p) : 1;
	info->default_value = toClap (p, p.defaultNormalized);
	return true;
}

bool ClapPlugin::paramValue (clap_id id, double* value)
{
	const int32_t index = m_pBridge->table ().indexOf (id);
	if (index < 0 || !value)
		return false;
	*value = toClap (m_pBridge->table ()[index], m_pBridge->value (index));
	return true;
}

bool ClapPlugin::valueToText (clap_id id, double value, char* text, uint32_t capacity)
{
	const int32_t index = m_pBridge->table ().indexOf (id);
	// Non-finite values are refused before any conversion to normalized.
	if (index < 0 || !text || capacity == 0 || !std::isfinite (value))
		return false;
	const Bridge::Parameter& p = m_pBridge->table ()[index];
	String128 display {};
	if (m_pBridge->controller ()->getParamStringByValue (id, toNormalized (p, value), display) !=
	    kResultOk)
		return false;
	std::string shown = Bridge::toUtf8 (display);
	// Units follow a space, for example "3.5" and "dB" give "3.5 dB"; textToValue strips the same
	// suffix.
	if (!p.units.empty ())
		shown += " " + p.units;
	Bridge::copyText (text, shown.c_str (), capacity);
	return true;
}

bool ClapPlugin::textToValue (clap_id id, const char* text, double* value)
{
	const int32_t index = m_pBridge->table ().indexOf (id);
	if (index < 0 || !text || !value)
		return false;
	const Bridge::Parameter& p = m_pBridge->table ()[index];
	// Stripping trace: "3.5 dB" with units "dB" has size 6 > 3, and its last 3 characters match "
	// dB", so it becomes "3.5". Text that is only " dB" is left as it is.
	std::string shown = text;
	// What value_to_text wrote comes back with its units.
	if (!p.units.empty () && shown.size () > p.units.size () + 1 &&
	    shown.compare (shown.size () - p.units.size () - 1, std::string::npos, " " + p.units) == 0)
		shown.resize (shown.size () - p.units.size () - 1);
	String128 wide {};
	Bridge::toUtf16 (wide, shown.c_str (), 128);
	ParamValue normalized = 0;
	// The normalized result is clamped to 0..1, so text beyond the range maps to its ends.
	if (m_pBridge->controller ()->getParamValueByString (id, wide, normalized) != kResultOk ||
	    !std::isfinite (normalized))
		return false;
	*value = toClap (p, std::clamp (normalized, 0.0, 1.0));
	return true;
}

// State: the effect's own chunk, streamed in whatever pieces the host's stream takes.

bool ClapPlugin::saveState (const clap_ostream_t* stream)
{
	if (!stream || !stream->write)
		return false;
	m_pBridge->syncController ();
	std::vector<char> chunk;
	// An empty chunk counts as a failed save.
	if (!m_pBridge->saveState (chunk) || chunk.empty ())
		return false;
	// The host's write may take fewer bytes than offered, so this loops until done; a write of
	// zero or less fails the save.
	for (size_t done = 0; done < chunk.size ();)
	{
		const int64_t written = stream->write (stream, chunk.data () + done, chunk.size () - done);
		if (written <= 0)
			return false;
		done += static_cast<size_t> (written);
	}
	return true;
}

// Reads in 4 KiB pieces until read returns 0; a negative read fails. An empty stream hands an
// empty chunk to loadState.
bool ClapPlugin::loadState (const clap_istream_t* stream)
{
	if (!stream || !stream->read)
		return false;
	// Ours is a few hundred bytes; a stream far longer is not ours.
	constexpr size_t kLimit = 1 << 20;
	std::vector<char> chunk;
	char buffer[4096];
	for (;;)
	{
		const int64_t read = stream->read (stream, buffer, sizeof buffer);
		if (read < 0)
			return false;
		if (read == 0)
			break;
		chunk.insert (chunk.end (), buffer, buffer + read);
		if (chunk.size () > kLimit)
			return false;
	}
	// The controller is synced before loading, as it is before saving.
	m_pBridge->syncController ();
	return m_pBridge->loadState (chunk.data (), chunk.size ());
}

// Latency, tail, render

uint32_t ClapPlugin::latency () const { return m_pBridge->latency (); }

uint32_t ClapPlugin::tail () const { return m_pBridge->processor ()->getTailSamples (); }

// Offline rendering is the VST 3 offline process mode, which the effect takes when processing
// is set up: while active, the host is asked for the restart that applies it.
bool ClapPlugin::setRenderMode (clap_plugin_render_mode mode)
{
	if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE)
		return false;
	const bool offline = mode == CLAP_RENDER_OFFLINE;
	// Asking for the mode already set succeeds without doing anything.
	if (offline == m_bOffline)
		return true;
	m_bOffline = offline;
	// While active, only the flag changes and a restart is requested if the host offers one. While
	// inactive, setup applies the new mode at once.
	if (m_bActive && m_pHost->request_restart)
		m_pHost->request_restart (m_pHost);
	else if (!m_bActive)
		m_pBridge->setup (m_dSampleRate, static_cast<int32_t> (std::max (m_uMaxFrames, 1024u)),
		                  m_nChannels, offline ? kOffline : kRealtime);
	return true;
}

// Presets: the entries of the program-change parameter by number, or a .vstpreset file's state.
bool ClapPlugin::loadPreset (uint32_t kind, const char* location, const char* key)
{
	// The preset-load host extension may be absent; its callbacks are made only when it and they
	// exist.
	const auto* presets = hostExtension<clap_host_preset_load_t> (CLAP_EXT_PRESET_LOAD);
	if (kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE)
	{
		std::vector<char> state;
		m_pBridge->syncController ();
		// Any failure in reading the file or loading its state is reported through on_error, with
		// code 0.
		if (!location || !readPresetState (location, m_ClassId, state) ||
		    !m_pBridge->loadState (state.data (), state.size ()))
		{
			if (presets && presets->on_error)
				presets->on_error (m_pHost, kind, location, key, 0,
				                   "not a preset file of this plug-in");
			return false;
		}
		if (presets && presets->loaded)
			presets->loaded (m_pHost, kind, location, nullptr);
		return true;
	}
	const auto& table = m_pBridge->table ();
	// Plug-in presets need a parameter with the Program role; the key is its program number in
	// decimal.
	const int32_t index = table.indexOfRole (Role::Program);
	if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || !key || index < 0)
		return false;
	char* end = nullptr;
	const long program = std::strtol (key, &end, 10);
	const Bridge::Parameter& p = table[index];
	// The whole key must be digits in 0 .. stepCount inclusive. For example, with stepCount 7, "0"
	// to "7" pass, while "", "3a" and "8" are refused.
	if (end == key || *end != 0 || program < 0 || program > p.stepCount)
		return false;
	// The program number is converted from plain to normalized by the effect's controller, then
	// set through the bridge.
	m_pBridge->setValue (index, m_pBridge->controller ()->plainParamToNormalized (
	                                p.id, static_cast<ParamValue> (program)));
	if (presets && presets->loaded)
		presets->loaded (m_pHost, kind, location, key);
	return true;
}

} // namespace Ferrowind::Clap

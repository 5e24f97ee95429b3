// The C entry points of the plug-in and its extensions. Each carries the thread rule CLAP
// gives it and checks it before it delegates; a call on the wrong thread is refused.

#include "clap/ClapEntryPoints.h"

#include "clap/ClapGui.h"
#include "clap/ClapPlugin.h"

#include <cstring>

namespace Ferrowind::Clap {

namespace {

// Recovers the ClapPlugin behind a host-facing clap_plugin_t; every entry point below starts here.
ClapPlugin* self (const clap_plugin_t* plugin) { return ClapPlugin::from (plugin); }

// clap_plugin

// [main-thread]
bool CLAP_ABI pluginInit (const clap_plugin_t* plugin) { return self (plugin)->init (); }

// [main-thread & !active]
void CLAP_ABI pluginDestroy (const clap_plugin_t* plugin)
{
	// If the thread check fails, the instance is left in place rather than destroyed.
	ClapPlugin* p = self (plugin);
	if (p->onMainThread ("clap_plugin.destroy"))
		p->destroy ();
}

// [main-thread & !active]
bool CLAP_ABI pluginActivate (const clap_plugin_t* plugin, double rate, uint32_t minFrames,
                              uint32_t maxFrames)
{
	ClapPlugin* p = self (plugin);
	// The thread check runs first and short-circuits, so activate never runs off the main thread;
	// a refused call reports false to the host.
	return p->onMainThread ("clap_plugin.activate") && p->activate (rate, minFrames, maxFrames);
}

// [main-thread & active]
void CLAP_ABI pluginDeactivate (const clap_plugin_t* plugin)
{
	ClapPlugin* p = self (plugin);
	// A refused deactivate leaves the instance active.
	if (p->onMainThread ("clap_plugin.deactivate"))
		p->deactivate ();
}

// [audio-thread & active & !processing]
bool CLAP_ABI pluginStartProcessing (const clap_plugin_t* plugin)
{
	ClapPlugin* p = self (plugin);
	// Same pattern on the audio thread: startProcessing runs only after onAudioThread accepts the
	// call, and a refusal reports false.
	return p->onAudioThread ("clap_plugin.start_processing") && p->startProcessing ();
}

// [audio-thread & active & processing]
void CLAP_ABI pluginStopProcessing (const clap_plugin_t* plugin)
{
	ClapPlugin* p = self (plugin);
	// A refused stop leaves processing running.
	if (p->onAudioThread ("clap_plugin.stop_processing"))
		p->stopProcessing ();
}

// [audio-thread & active]
void CLAP_ABI pluginReset (const clap_plugin_t* plugin)
{
	ClapPlugin* p = self (plugin);
	// A refused reset leaves the processing state untouched.
	if (p->onAudioThread ("clap_plugin.reset"))
		p->reset ();
}

// [audio-thread & active & processing]
clap_process_status CLAP_ABI pluginProcess (const clap_plugin_t* plugin,
                                            const clap_process_t* process)
{
	ClapPlugin* p = self (plugin);
	// A refused call returns CLAP_PROCESS_ERROR, so the host sees the block fail instead of a
	// silent skip.
	if (!p->onAudioThread ("clap_plugin.process"))
		return CLAP_PROCESS_ERROR;
	return p->process (process);
}

// [thread-safe]
const void* CLAP_ABI pluginGetExtension (const clap_plugin_t* plugin, const char* id)
{
	// No thread check here, since get_extension is thread-safe; extension() only reads the bridge
	// pointer and a constant table.
	return self (plugin)->extension (id);
}

// [main-thread]
void CLAP_ABI pluginOnMainThread (const clap_plugin_t* plugin)
{
	ClapPlugin* p = self (plugin);
	// The one-argument onMainThread is the thread check; the no-argument overload is the
	// host-requested callback itself.
	if (p->onMainThread ("clap_plugin.on_main_thread"))
		p->onMainThread ();
}

// audio-ports: [main-thread]

uint32_t CLAP_ABI audioPortsCount (const clap_plugin_t* plugin, bool input)
{
	ClapPlugin* p = self (plugin);
	// A refused count reads as zero ports, so the host sees no ports rather than an error.
	return p->onMainThread ("clap_plugin_audio_ports.count") ? p->audioPortCount (input) : 0;
}

bool CLAP_ABI audioPortsGet (const clap_plugin_t* plugin, uint32_t index, bool input,
                             clap_audio_port_info_t* info)
{
	ClapPlugin* p = self (plugin);
	// Reports false both for a wrong thread and for an index audioPortInfo rejects.
	return p->onMainThread ("clap_plugin_audio_ports.get") && p->audioPortInfo (index, input, info);
}

const clap_plugin_audio_ports_t kAudioPorts = {audioPortsCount, audioPortsGet};

// audio-ports-config: [main-thread]; select also [!active]

uint32_t CLAP_ABI audioPortsConfigCount (const clap_plugin_t* plugin)
{
	ClapPlugin* p = self (plugin);
	// A refused count reads as zero configurations.
	return p->onMainThread ("clap_plugin_audio_ports_config.count") ? p->audioPortsConfigCount ()
	                                                                : 0;
}

bool CLAP_ABI audioPortsConfigGet (const clap_plugin_t* plugin, uint32_t index,
                                   clap_audio_ports_config_t* config)
{
	ClapPlugin* p = self (plugin);
	return p->onMainThread ("clap_plugin_audio_ports_config.get") &&
	       p->audioPortsConfig (index, config);
}

bool CLAP_ABI audioPortsConfigSelect (const clap_plugin_t* plugin, clap_id id)
{
	ClapPlugin* p = self (plugin);
	// Only the main-thread part of the rule is checked here.
	return p->onMainThread ("clap_plugin_audio_ports_config.select") &&
	       p->selectAudioPortsConfig (id);
}

const clap_plugin_audio_ports_config_t kAudioPortsConfig = {
    audioPortsConfigCount, audioPortsConfigGet, audioPortsConfigSelect};

// params: [main-thread], except flush: [active ? audio-thread : main-thread]

uint32_t CLAP_ABI paramsCount (const clap_plugin_t* plugin)
{
	ClapPlugin* p = self (plugin);
	// A refused count reads as zero parameters.
	return p->onMainThread ("clap_plugin_params.count") ? p->paramCount () : 0;
}

bool CLAP_ABI paramsGetInfo (const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info)
{
	ClapPlugin* p = self (plugin);
	return p->onMainThread ("clap_plugin_params.get_info") && p->paramInfo (index, info);
}

bool CLAP_ABI paramsGetValue (const clap_plugin_t* plugin, clap_id id, double* value)
{
	ClapPlugin* p = self (plugin);
	// The value is written only when both the thread check and paramValue succeed.
	return p->onMainThread ("clap_plugin_params.get_value") && p->paramValue (id, value);
}

bool CLAP_ABI paramsValueToText (const clap_plugin_t* plugin, clap_id id, double value, char* text,
                                 uint32_t capacity)
{
	ClapPlugin* p = self (plugin);
	// text and capacity are passed straight to valueToText; nothing is written on a refused call.
	return p->onMainThread ("clap_plugin_params.value_to_text") &&
	       p->valueToText (id, value, text, capacity);
}

bool CLAP_ABI paramsTextToValue (const clap_plugin_t* plugin, clap_id id, const char* text,
                                 double* value)
{
	ClapPlugin* p = self (plugin);
	return p->onMainThread ("clap_plugin_params.text_to_value") && p->textToValue (id, text, value);
}

void CLAP_ABI paramsFlush (const clap_plugin_t* plugin, const clap_input_events_t* in,
                           const clap_output_events_t* out)
{
	ClapPlugin* p = self (plugin);
	// flush has two thread rules: while active it belongs to the audio thread, otherwise to the
	// main thread. active() picks which check applies, and the labels tell the two refusals apart.
	const bool ok = p->active () ? p->onAudioThread ("clap_plugin_params.flush (active)")
	                             : p->onMainThread ("clap_plugin_params.flush (inactive)");
	if (ok)
		p->flush (in, out);
}

// Member order must follow clap_plugin_params_t, because the aggregate is filled by position.
const clap_plugin_params_t kParams = {paramsCount,       paramsGetInfo,     paramsGetValue,
                                      paramsValueToText, paramsTextToValue, paramsFlush};

// state: [main-thread]

bool CLAP_ABI stateSave (const clap_plugin_t* plugin, const clap_ostream_t* stream)
{
	ClapPlugin* p = self (plugin);
	// The stream is written only after the main-thread check passes.
	return p->onMainThread ("clap_plugin_state.save") && p->saveState (stream);
}

bool CLAP_ABI stateLoad (const clap_plugin_t* plugin, const clap_istream_t* stream)
{
	ClapPlugin* p = self (plugin);
	return p->onMainThread ("clap_plugin_state.load") && p->loadState (stream);
}

const clap_plugin_state_t kState = {stateSave, stateLoad};

// latency: [main-thread & (being-activated | active)]
uint32_t CLAP_ABI latencyGet (const clap_plugin_t* plugin)
{
	ClapPlugin* p = self (plugin);
	// A refused call reads as zero latency.
	return p->onMainThread ("clap_plugin_latency.get") ? p->latency () : 0;
}

const clap_plugin_latency_t kLatency = {latencyGet};

// tail: [main-thread, audio-thread]
uint32_t CLAP_ABI tailGet (const clap_plugin_t* plugin)
{
	ClapPlugin* p = self (plugin);
	// Tail may be asked from either thread, so mainOrAudioThread accepts both; a refusal reads as
	// no tail.
	return p->mainOrAudioThread ("clap_plugin_tail.get") ? p->tail () : 0;
}

const clap_plugin_tail_t kTail = {tailGet};

// render: [main-thread]

bool CLAP_ABI renderHardRealtime (const clap_plugin_t* plugin) { return false; }

bool CLAP_ABI renderSet (const clap_plugin_t* plugin, clap_plugin_render_mode mode)
{
	ClapPlugin* p = self (plugin);
	// A refused call reports false and leaves the render mode unchanged.
	return p->onMainThread ("clap_plugin_render.set") && p->setRenderMode (mode);
}

const clap_plugin_render_t kRender = {renderHardRealtime, renderSet};

// note-ports: [main-thread]

uint32_t CLAP_ABI notePortsCount (const clap_plugin_t* plugin, bool input)
{
	ClapPlugin* p = self (plugin);
	// A refused count reads as zero note ports.
	return p->onMainThread ("clap_plugin_note_ports.count") ? p->notePortCount (input) : 0;
}

bool CLAP_ABI notePortsGet (const clap_plugin_t* plugin, uint32_t index, bool input,
                            clap_note_port_info_t* info)
{
	ClapPlugin* p = self (plugin);
	return p->onMainThread ("clap_plugin_note_ports.get") && p->notePortInfo (index, input, info);
}

const clap_plugin_note_ports_t kNotePorts = {notePortsCount, notePortsGet};

// preset-load: [main-thread]
bool CLAP_ABI presetLoadFromLocation (const clap_plugin_t* plugin, uint32_t kind,
                                      const char* location, const char* key)
{
	ClapPlugin* p = self (plugin);
	// kind, location and key come back as the preset-discovery provider declared them: the plug-in
	// location with an index key such as "2", or a file path with no key.
	return p->onMainThread ("clap_plugin_preset_load.from_location") &&
	       p->loadPreset (kind, location, key);
}

const clap_plugin_preset_load_t kPresetLoad = {presetLoadFromLocation};

// gui: [main-thread]

ClapGui* gui (const clap_plugin_t* plugin, const char* call)
{
	ClapPlugin* p = self (plugin);
	// Yields null both off the main thread and when gui() returns null, so each GUI call below
	// treats either case as failure.
	return p->onMainThread (call) ? p->gui () : nullptr;
}

bool CLAP_ABI guiIsApiSupported (const clap_plugin_t* plugin, const char* api, bool floating)
{
	ClapGui* g = gui (plugin, "clap_plugin_gui.is_api_supported");
	return g && g->isApiSupported (api, floating);
}

bool CLAP_ABI guiGetPreferredApi (const clap_plugin_t* plugin, const char** api, bool* floating)
{
	// Reports the editor's one API as embedded, never floating; null out-pointers are refused
	// before anything is written.
	if (!gui (plugin, "clap_plugin_gui.get_preferred_api") || !api || !floating)
		return false;
	*api = ClapGui::api ();
	*floating = false;
	return true;
}

bool CLAP_ABI guiCreate (const clap_plugin_t* plugin, const char* api, bool floating)
{
	ClapGui* g = gui (plugin, "clap_plugin_gui.create");
	return g && g->create (api, floating);
}

void CLAP_ABI guiDestroy (const clap_plugin_t* plugin)
{
	if (ClapGui* g = gui (plugin, "clap_plugin_gui.destroy"))
		g->destroy ();
}

// Always refuses, without a thread check.
bool CLAP_ABI guiSetScale (const clap_plugin_t* plugin, double scale) { return false; }

bool CLAP_ABI guiGetSize (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
	ClapGui* g = gui (plugin, "clap_plugin_gui.get_size");
	return g && g->getSize (width, height);
}

// The editor has a fixed size: can_resize is false, and resize hints are never given.
bool CLAP_ABI guiCanResize (const clap_plugin_t* plugin) { return false; }

bool CLAP_ABI guiGetResizeHints (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints)
{
	return false;
}

bool CLAP_ABI guiAdjustSize (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
	ClapGui* g = gui (plugin, "clap_plugin_gui.adjust_size");
	// The requested size is ignored: width and height are overwritten with the editor's own size,
	// in line with can_resize being false.
	return g && g->getSize (width, height);
}

bool CLAP_ABI guiSetSize (const clap_plugin_t* plugin, uint32_t width, uint32_t height)
{
	ClapGui* g = gui (plugin, "clap_plugin_gui.set_size");
	// setSize is reached only after the main-thread check and only when an editor exists.
	return g && g->setSize (width, height);
}

bool CLAP_ABI guiSetParent (const clap_plugin_t* plugin, const clap_window_t* window)
{
	ClapGui* g = gui (plugin, "clap_plugin_gui.set_parent");
	// The parent window is passed through unchanged to the editor.
	return g && g->setParent (window);
}

bool CLAP_ABI guiSetTransient (const clap_plugin_t* plugin, const clap_window_t* window)
{
	// Transient windows are refused, as the editor is always embedded.
	return false;
}

// Title suggestions are ignored.
void CLAP_ABI guiSuggestTitle (const clap_plugin_t* plugin, const char* title) {}

bool CLAP_ABI guiShow (const clap_plugin_t* plugin)
{
	ClapGui* g = gui (plugin, "clap_plugin_gui.show");
	return g && g->show ();
}

bool CLAP_ABI guiHide (const clap_plugin_t* plugin)
{
	ClapGui* g = gui (plugin, "clap_plugin_gui.hide");
	return g && g->hide ();
}

// Fifteen callbacks in clap_plugin_gui_t's member order; a slot out of place would bind the wrong
// call.
const clap_plugin_gui_t kGui = {
    guiIsApiSupported, guiGetPreferredApi, guiCreate,         guiDestroy,    guiSetScale,
    guiGetSize,        guiCanResize,       guiGetResizeHints, guiAdjustSize, guiSetSize,
    guiSetParent,      guiSetTransient,    guiSuggestTitle,   guiShow,       guiHide};

// timer-support, posix-fd-support: [main-thread]

void CLAP_ABI timerOnTimer (const clap_plugin_t* plugin, clap_id timer)
{
	// Timer and fd callbacks go to the editor only when it exists and the call is on the main
	// thread.
	if (ClapGui* g = gui (plugin, "clap_plugin_timer_support.on_timer"))
		g->onTimer (timer);
}

const clap_plugin_timer_support_t kTimerSupport = {timerOnTimer};

void CLAP_ABI fdOnFd (const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags)
{
	if (ClapGui* g = gui (plugin, "clap_plugin_posix_fd_support.on_fd"))
		g->onFd (fd, flags);
}

const clap_plugin_posix_fd_support_t kPosixFdSupport = {fdOnFd};

} // namespace

// Fills only the core clap_plugin_t callbacks; extension tables are reached through get_extension
// instead.
void bindEntryPoints (clap_plugin_t& plugin)
{
	plugin.init = pluginInit;
	plugin.destroy = pluginDestroy;
	plugin.activate = pluginActivate;
	plugin.deactivate = pluginDeactivate;
	plugin.start_processing = pluginStartProcessing;
	plugin.stop_processing = pluginStopProcessing;
	plugin.reset = pluginReset;
	plugin.process = pluginProcess;
	plugin.get_extension = pluginGetExtension;
	plugin.on_main_thread = pluginOnMainThread;
}

const void* ClapPlugin::extension (const char* id)
{
	// Until the bridge exists no extension is offered, whatever the ID.
	if (!id || !m_pBridge)
		return nullptr;
	// The array is local, but each entry points at a namespace-scope table, so returned pointers
	// stay valid. Timer and posix-fd support are listed only in Linux builds.
	const struct
	{
		const char* id;
		const void* table;
	} extensions[] = {
		{CLAP_EXT_AUDIO_PORTS, &kAudioPorts},
		{CLAP_EXT_AUDIO_PORTS_CONFIG, &kAudioPortsConfig},
		{CLAP_EXT_PARAMS, &kParams},
		{CLAP_EXT_STATE, &kState},
		{CLAP_EXT_LATENCY, &kLatency},
		{CLAP_EXT_TAIL, &kTail},
		{CLAP_EXT_RENDER, &kRender},
		{CLAP_EXT_NOTE_PORTS, &kNotePorts},
		{CLAP_EXT_PRESET_LOAD, &kPresetLoad},
		{CLAP_EXT_PRESET_LOAD_COMPAT, &kPresetLoad},
		{CLAP_EXT_GUI, &kGui},
#if SMTG_OS_LINUX
		{CLAP_EXT_TIMER_SUPPORT, &kTimerSupport},
		{CLAP_EXT_POSIX_FD_SUPPORT, &kPosixFdSupport},
#endif
	};
	// Exact-match linear search; both preset-load IDs return the same table, and an unknown ID
	// yields nullptr.
	for (const auto& e : extensions)
		if (std::strcmp (e.id, id) == 0)
			return e.table;
	return nullptr;
}

} // namespace Ferrowind::Clap

#pragma once
// A VST 3 effect seen by a CLAP host: one clap_plugin whose calls and extensions drive the
// effect through the bridge, and the bridge's hooks answered with the host's extensions.
//
// Values cross to CLAP as the VST 3 normalized value, stepped parameters as their step number,
// so that automation moves the effect exactly as the VST 3 path's does.

#include "clap/ClapAbi.h"

#include "bridge/EffectBridge.h"

#include "sdk/hosting/HostEventList.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Ferrowind::Clap {

class ClapGui;

class ClapPlugin final : public Bridge::IHostHooks
{
public:
	// Made by the factory on the main thread; the effect is created in `init`.
	ClapPlugin (const clap_host_t* host, const clap_plugin_descriptor_t* descriptor,
	            Steinberg::IPluginFactory* (*factory) (), const Steinberg::TUID classId);
	~ClapPlugin () override;

	const clap_plugin_t* plugin () const { return &m_Plugin; }
	static ClapPlugin* from (const clap_plugin_t* plugin);

	// Value conversions between CLAP and the effect's normalized values; `steps` is the
	// number of steps CLAP sees, 0 for a continuous parameter.
	static int32_t steps (const Bridge::Parameter& p);
	static double toClap (const Bridge::Parameter& p, double normalized);
	static double toNormalized (const Bridge::Parameter& p, double value);

	// IHostHooks (main thread)
	void beginEdit (int index) override;
	void performEdit (int index, double normalized) override;
	void endEdit (int index) override;
	void latencyChanged () override;
	void displayChanged () override;
	bool resizeView (int width, int height) override;

	// Used by the extensions' entry points.
	Bridge::EffectBridge& bridge () { return *m_pBridge; }
	const clap_host_t* host () const { return m_pHost; }
	template <class T>
	const T* hostExtension (const char* id) const
	{
		return static_cast<const T*> (m_pHost->get_extension (m_pHost, id));
	}
	// Thread rules: true when the caller is on the thread the rule names; otherwise the host
	// hears of it through its log and the call is refused.
	bool onMainThread (const char* call) const;
	bool onAudioThread (const char* call) const;
	bool mainOrAudioThread (const char* call) const;
	bool active () const { return m_bActive.load (std::memory_order_acquire); }
	bool processing () const { return m_bProcessing.load (std::memory_order_acquire); }
	// The main thread's turn: what the audio thread took reaches the controller.
	void mainThreadTurn ();

	// Entry points, each with its thread rule beside it in the source.
	bool init ();
	void destroy ();
	bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
	void deactivate ();
	bool startProcessing ();
	void stopProcessing ();
	void reset ();
	clap_process_status process (const clap_process_t* process);
	const void* extension (const char* id);
	void onMainThread ();

	// Extensions
	uint32_t audioPortCount (bool input) const;
	bool audioPortInfo (uint32_t index, bool input, clap_audio_port_info_t* info) const;
	uint32_t audioPortsConfigCount () const;
	bool audioPortsConfig (uint32_t index, clap_audio_ports_config_t* config) const;
	bool selectAudioPortsConfig (clap_id id);
	uint32_t paramCount () const;
	bool paramInfo (uint32_t index, clap_param_info_t* info) const;
	bool paramValue (clap_id id, double* value);
	bool valueToText (clap_id id, double value, char* text, uint32_t capacity);
	bool textToValue (clap_id id, const char* text, double* value);
	void flush (const clap_input_events_t* in, const clap_output_events_t* out);
	bool saveState (const clap_ostream_t* stream);
	bool loadState (const clap_istream_t* stream);
	uint32_t latency () const;
	uint32_t tail () const;
	bool setRenderMode (clap_plugin_render_mode mode);
	uint32_t notePortCount (bool input) const;
	bool notePortInfo (uint32_t index, bool input, clap_note_port_info_t* info) const;
	bool loadPreset (uint32_t kind, const char* location, const char* key);
	ClapGui* gui () { return m_pGui.get (); }

private:
	// An edit from the editor, waiting for the next process or flush to reach the host.
	struct Gesture
	{
		uint16_t type; // CLAP_EVENT_PARAM_GESTURE_BEGIN, _VALUE or _END
		int32_t index;
		double value; // normalized
	};
	static constexpr uint32_t kGestureCapacity = 1024;
	static constexpr int32_t kMaxPoints = 4096;
	static constexpr int32_t kMaxEvents = 1024;
	// MIDI controller numbers 0 to 127, then channel pressure and pitch bend.
	static constexpr int kAfterTouch = 128;
	static constexpr int kPitchBend = 129;
	static constexpr int kMidiControls = 130;

	bool threadCheck (bool ok, const char* call) const;
	void log (clap_log_severity severity, const std::string& message) const;
	void pushGesture (uint16_t type, int32_t index, double value);
	void sendGestures (const clap_output_events_t* out);
	// The block's input events as points and VST 3 events; false when the block has more than
	// the fixed lists hold (what fits is kept).
	void readEvents (const clap_input_events_t* in, const clap_output_events_t* out,
	                 uint32_t frames);
	void readMidi (const clap_event_midi_t& midi, const clap_output_events_t* out);
	void addPoint (int32_t index, uint32_t offset, double normalized);
	void readTransport (const clap_event_transport_t& transport);
	void readMidiMapping ();
	void requestFlush ();

	clap_plugin_t m_Plugin {};
	const clap_host_t* m_pHost;
	Steinberg::IPluginFactory* (*m_pFactory) ();
	Steinberg::TUID m_ClassId {};
	std::unique_ptr<Bridge::EffectBridge> m_pBridge;
	std::thread::id m_MainThread;
	const clap_host_thread_check_t* m_pThreadCheck = nullptr;
	const clap_host_log_t* m_pLog = nullptr;
	const clap_host_params_t* m_pHostParams = nullptr;
	const clap_host_latency_t* m_pHostLatency = nullptr;

	// Processing
	std::atomic<bool> m_bActive {false};
	bool m_bActivating = false;
	std::atomic<bool> m_bProcessing {false};
	bool m_bOffline = false;
	int32_t m_nChannels = 2;
	double m_dSampleRate = 44100;
	uint32_t m_uMaxFrames = 0;
	uint32_t m_uReportedLatency = 0;
	std::vector<float> m_Silence;   // an input the host left out
	std::vector<float> m_Discarded; // an output the host left out
	std::vector<Bridge::EffectBridge::Point> m_Points;
	int32_t m_nPoints = 0;
	std::unique_ptr<Host::HostEventList> m_pEvents;
	Steinberg::Vst::ProcessContext m_Context {};
	bool m_bHaveContext = false;
	// The parameter each MIDI control moves, -1 for none; the main thread writes it.
	std::array<std::atomic<int32_t>, kMidiControls> m_MidiMap;

	// Editor edits on their way to the host: one producer (main), one consumer (process/flush).
	std::unique_ptr<Gesture[]> m_pGestures;
	std::atomic<uint32_t> m_uGestureHead {0};
	std::atomic<uint32_t> m_uGestureTail {0};

	std::unique_ptr<ClapGui> m_pGui;
};

} // namespace Ferrowind::Clap

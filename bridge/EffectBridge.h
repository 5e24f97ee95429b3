#pragma once
// One VST 3 effect driven for a host of another format: created from the factory, its
// parameters read into a table, values handed between the host's threads and the processor,
// blocks processed, state saved and loaded with rollback. The bridge is the effect's component
// handler and plug frame and passes what the effect asks for to the format's hooks.

#include "bridge/IHostHooks.h"
#include "bridge/ParameterTable.h"
#include "bridge/RunLoop.h"

#include "sdk/hosting/HostParameterChanges.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace Steinberg::Vst {
class HostApplication;
}

namespace Ferrowind::Bridge {

class EffectBridge final : public Steinberg::Vst::IComponentHandler, public Steinberg::IPlugFrame
{
public:
	using ParamValue = Steinberg::Vst::ParamValue;

	// A new instance of `classId` from `factory` (not taken over), its ports numbered from
	// `firstPort`; null when none can be made. `hooks` may be null and outlives the bridge.
	static std::unique_ptr<EffectBridge> create (Steinberg::IPluginFactory* factory,
	                                             const Steinberg::TUID classId, int32_t firstPort,
	                                             IHostHooks* hooks);
	~EffectBridge ();

	const ParameterTable& table () const { return m_Table; }
	Steinberg::Vst::IComponent* component () const { return m_pComponent; }
	Steinberg::Vst::IAudioProcessor* processor () const { return m_pProcessor; }
	Steinberg::Vst::IEditController* controller () const { return m_pController; }
	Steinberg::Vst::IUnitInfo* unitInfo () const { return m_pUnitInfo; }
	bool onMainThread () const { return std::this_thread::get_id () == m_MainThread; }

	// Values, normalized. `setValue` from any thread: the processor hears of it with the next
	// block, the controller at once on the main thread or with the next `syncController`.
	void setValue (int32_t index, ParamValue value);
	// The audio thread's: never the controller, whichever thread the host runs audio on.
	void setValueFromAudio (int32_t index, ParamValue value);
	ParamValue value (int32_t index) const
	{
		return m_pValues[index].load (std::memory_order_relaxed);
	}
	// Audio thread: what was set since the last block, as one point each.
	void takeChanges (Steinberg::Vst::IParameterChanges& changes);
	// Main thread.
	void syncController ();
	void pullControllerValues ();
	// Forget what waits for the processor and the controller (a state load replaces it).
	void dropPending ();

	// Processing: main thread, except `process` (audio thread). Mono runs the effect's mono
	// arrangement; false when the effect takes none.
	bool setup (double sampleRate, int32_t maxBlock, int32_t channels, int32_t processMode);
	void setActive (bool active);
	bool active () const { return m_bActive.load (std::memory_order_acquire); }
	int32_t channels () const { return m_nChannels; }
	// What a format hands a block beside the values set since the last one, all owned by the
	// caller: points of the table's parameters at sample offsets (in offset order per
	// parameter), note and MIDI events, the transport.
	struct Point
	{
		int32_t index;
		int32_t offset;
		ParamValue value; // normalized
	};
	struct BlockInput
	{
		const Point* points = nullptr;
		int32_t pointCount = 0;
		Steinberg::Vst::IEventList* events = nullptr;
		Steinberg::Vst::ProcessContext* context = nullptr;
	};
	// Output values (meters) land in the value table, for the host to read. The points' last
	// values become the host's values, for the controller to hear of on the main thread.
	void process (const float* const* in, float* const* out, int32_t frames);
	void process (const float* const* in, float* const* out, int32_t frames,
	              const BlockInput& input);
	// While inactive, the processor takes what the host set since (a process call without
	// audio), so that a state saved now holds it.
	void flushParameters ();
	uint32_t latency () const; // safe on the audio thread

	// State: the component's, taken by the controller too. A state the effect refuses leaves
	// it as it was. Main thread.
	bool saveState (std::vector<char>& chunk);
	bool loadState (const void* data, size_t size);

#if SMTG_OS_LINUX
	RunLoop& runLoop () { return m_RunLoop; }
#endif

	// IComponentHandler
	Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
	Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
	                                           ParamValue value) override;
	Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
	Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;
	// IPlugFrame
	Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view,
	                                          Steinberg::ViewRect* newSize) override;
	// The bridge lives as long as its owner; references are not counted.
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	EffectBridge (IHostHooks* hooks);
	bool init (Steinberg::IPluginFactory* factory, const Steinberg::TUID classId,
	           int32_t firstPort);
	bool loadInto (const void* data, size_t size);
	bool store (int32_t index, ParamValue& value);
	void takeOutput ();
	void takePoints (const BlockInput& input);

	IHostHooks* m_pHooks;
	std::thread::id m_MainThread;
	Steinberg::Vst::HostApplication* m_pHostApp = nullptr;
	Steinberg::Vst::IComponent* m_pComponent = nullptr;
	Steinberg::Vst::IAudioProcessor* m_pProcessor = nullptr;
	Steinberg::Vst::IEditController* m_pController = nullptr;
	Steinberg::Vst::IUnitInfo* m_pUnitInfo = nullptr;
	ParameterTable m_Table;

	// A flag per parameter says the processor, or the controller, has yet to hear of its value.
	int32_t m_nParams = 0;
	std::unique_ptr<std::atomic<double>[]> m_pValues;
	std::unique_ptr<std::atomic<bool>[]> m_pToProcessor;
	std::unique_ptr<std::atomic<bool>[]> m_pToController;
	std::atomic<bool> m_bAnyToProcessor {false};
	std::atomic<bool> m_bAnyToController {false};

	std::atomic<bool> m_bActive {false};
	int32_t m_nChannels = 2;
	int32_t m_nProcessMode = Steinberg::Vst::kRealtime;
	Host::HostParameterChanges* m_pInChanges = nullptr;
	Host::HostParameterChanges* m_pOutChanges = nullptr;
#if SMTG_OS_LINUX
	RunLoop m_RunLoop;
#endif
};

} // namespace Ferrowind::Bridge

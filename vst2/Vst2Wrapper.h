#pragma once
// A VST 3 effect seen by a VST 2 host: one AEffect whose calls drive the effect through its
// component, processor, controller, unit and view interfaces, and a component handler and plug
// frame that pass the effect's requests back to the host callback.

#include "vst2/Vst2Abi.h"
#include "bridge/RunLoop.h"

#include "sdk/hosting/HostEventList.h"
#include "sdk/hosting/HostParameterChanges.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Steinberg::Vst {
class HostApplication;
}

namespace Ferrowind::Vst2 {

class Vst2Wrapper final : public Steinberg::Vst::IComponentHandler, public Steinberg::IPlugFrame
{
public:
	using ParamID = Steinberg::Vst::ParamID;
	using ParamValue = Steinberg::Vst::ParamValue;

	// Wraps a new instance of `classId` from `factory`; null when none can be made. Takes over
	// the caller's reference to the factory.
	static Vst2Wrapper* create (Steinberg::IPluginFactory* factory, const Steinberg::TUID classId,
	                            int32_t uniqueId, audioMasterCallback callback);

	AEffect* effect () { return &m_Effect; }

	// IComponentHandler: the controller's edits become the host's automation.
	Steinberg::tresult PLUGIN_API beginEdit (ParamID id) override;
	Steinberg::tresult PLUGIN_API performEdit (ParamID id, ParamValue value) override;
	Steinberg::tresult PLUGIN_API endEdit (ParamID id) override;
	Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

	// IPlugFrame
	Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view,
	                                          Steinberg::ViewRect* newSize) override;

	// The wrapper lives from create to effClose; references are not counted.
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	Vst2Wrapper (Steinberg::IPluginFactory* factory, audioMasterCallback callback);
	~Vst2Wrapper ();
	bool init (const Steinberg::TUID classId, int32_t uniqueId);
	void readClassInfo (const Steinberg::TUID classId);
	void readParameters ();
	void readPrograms ();

	// Entry points the host calls through the AEffect.
	static intptr_t FERROWIND_VST2_CALL dispatchProc (AEffect* effect, int32_t opcode,
	                                                  int32_t index, intptr_t value, void* ptr,
	                                                  float opt);
	static void FERROWIND_VST2_CALL processProc (AEffect* effect, float** inputs, float** outputs,
	                                             int32_t frames);
	static void FERROWIND_VST2_CALL processReplacingProc (AEffect* effect, float** inputs,
	                                                      float** outputs, int32_t frames);
	static void FERROWIND_VST2_CALL setParameterProc (AEffect* effect, int32_t index, float value);
	static float FERROWIND_VST2_CALL getParameterProc (AEffect* effect, int32_t index);
	intptr_t dispatch (int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
	intptr_t host (int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
	               float opt = 0.0f);

	// Parameters
	void setParameter (int32_t index, ParamValue value);
	int32_t indexOf (ParamID id) const;
	bool validIndex (int32_t index) const { return index >= 0 && index < m_nParams; }
	bool onMainThread () const { return std::this_thread::get_id () == m_MainThread; }
	void syncController ();
	void pullControllerValues ();
	bool parameterText (int32_t opcode, int32_t index, char* text);
	bool fromString (int32_t index, const char* text);
	bool parameterProperties (int32_t index, VstParameterProperties& props);

	// Programs and chunks
	void setProgram (int32_t program);
	int32_t currentProgram () const;
	bool programName (int32_t program, char* name);
	intptr_t getChunk (void** data);
	bool setChunk (const void* data, intptr_t size);
	bool saveState (std::vector<char>& chunk);
	bool loadState (const void* data, size_t size);

	// Processing
	void resume ();
	void suspend ();
	bool setSampleRate (double rate);
	void setBlockSize (int32_t frames);
	bool setSpeakers (const VstSpeakerArrangement* in, const VstSpeakerArrangement* out);
	bool pinProperties (bool input, int32_t index, VstPinProperties& props);
	void processReplacing (float** inputs, float** outputs, int32_t frames);
	void processAccumulating (float** inputs, float** outputs, int32_t frames);
	void takeParameterChanges ();
	void takeOutputChanges ();
	void receiveEvents (const VstEvents* events);
	void queueEvent (const Steinberg::Vst::Event& event);
	void takeEvents (int32_t frames);
	bool readTimeInfo ();
	void flushParameters ();
	// Tells the host when the reported latency has changed; true when it did.
	bool updateLatency ();
	intptr_t canDo (const char* what);

	// Editor
	intptr_t editorRect (ERect** rect);
	bool openEditor (void* parent);
	void closeEditor ();
	void idleEditor ();
	bool editorKey (bool down, int32_t character, intptr_t key, float modifiers);

	AEffect m_Effect {};
	audioMasterCallback m_pCallback;
	Steinberg::IPluginFactory* m_pFactory;
	Steinberg::Vst::HostApplication* m_pHostApp = nullptr;
	Steinberg::Vst::IComponent* m_pComponent = nullptr;
	Steinberg::Vst::IAudioProcessor* m_pProcessor = nullptr;
	Steinberg::Vst::IEditController* m_pController = nullptr;
	Steinberg::Vst::IUnitInfo* m_pUnitInfo = nullptr;
	std::thread::id m_MainThread;

	std::string m_EffectName;
	std::string m_Vendor;
	std::string m_Product;
	std::string m_Version;
	bool m_bInstrument = false;
	bool m_bMono = false; // the effect takes a mono arrangement too

	// Parameters in the controller's order. The values are what the host sees; a flag per
	// parameter says the processor, or the controller, has yet to hear of its value.
	int32_t m_nParams = 0;
	std::unique_ptr<ParamID[]> m_pIds;
	std::unique_ptr<Steinberg::int32[]> m_pFlags;
	std::vector<std::pair<ParamID, int32_t>> m_IndexById; // sorted by ID
	std::unique_ptr<std::atomic<double>[]> m_pValues;
	std::unique_ptr<std::atomic<bool>[]> m_pToProcessor;
	std::unique_ptr<std::atomic<bool>[]> m_pToController;
	std::atomic<bool> m_bAnyToProcessor {false};
	std::atomic<bool> m_bAnyToController {false};
	int32_t m_nBypassParam = -1;

	// Programs: the entries of the program-change parameter.
	int32_t m_nProgramParam = -1;
	Steinberg::Vst::ProgramListID m_nProgramList = Steinberg::Vst::kNoProgramListId;
	int32_t m_nPrograms = 0;
	std::vector<char> m_Chunk;

	// Processing
	double m_dSampleRate = 44100.0;
	int32_t m_nBlockSize = 1024;
	int32_t m_nChannels = 2;
	int32_t m_nProcessMode = Steinberg::Vst::kRealtime;
	std::atomic<bool> m_bActive {false};
	Host::HostParameterChanges* m_pInChanges = nullptr;
	Host::HostParameterChanges* m_pOutChanges = nullptr;
	Host::HostEventList* m_pEvents = nullptr;
	static constexpr int32_t kMaxEvents = 1024;
	std::unique_ptr<Steinberg::Vst::Event[]> m_pPending; // sorted by offset
	int32_t m_nPending = 0;
	Steinberg::Vst::ProcessContext m_Context {};
	Steinberg::int64 m_nContinuousTime = 0;
	std::vector<float> m_Scratch; // the accumulating path's output

	// Editor
	Steinberg::IPlugView* m_pView = nullptr;
	ERect m_Rect {};
#if SMTG_OS_LINUX
	Bridge::RunLoop m_RunLoop;
#endif
};

} // namespace Ferrowind::Vst2

/*
 * Presents one VST 3 effect to a VST 2 host as an AEffect. `create` builds the wrapper, and `init`
 * makes the component, requires processor and controller on that same object, checks the first
 * audio buses, reads parameters and programs, and fills the AEffect. The host's calls arrive
 * through static procs that recover the wrapper from `effect->object`, and `dispatch` maps each
 * opcode to a member. Parameter values live in atomic arrays shared across threads, with
 * per-parameter flags for the processor and the controller; values set off the main thread reach
 * the controller only on `effIdle`. The controller's edits return through the IComponentHandler
 * methods as host callbacks.
 */
#include "vst2/Vst2Wrapper.h"

#include "bridge/Text.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ferrowind::Vst2 {

// The text helpers every format shares.
using namespace Ferrowind::Bridge;

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// "a.b.c.d" as the decimal digits abcd: "0.0.3.0" is 30.
int32_t versionNumber (const char* text)
{
	// Digits between dots accumulate per part, and a non-digit stops parsing: "1.2" gives parts
	// {1,2,0,0}, so 1200. A null text gives 0.
	int32_t parts[4] = {};
	int32_t part = 0;
	// After three dots `part` is 3; a fourth dot makes it 4 and ends the loop, so a fifth part is
	// never read.
	for (const char* c = text; c && *c && part < 4; ++c)
	{
		if (*c == '.')
			++part;
		else if (*c >= '0' && *c <= '9')
			parts[part] = parts[part] * 10 + (*c - '0');
		else
			break;
	}
	return parts[0] * 1000 + parts[1] * 100 + parts[2] * 10 + parts[3];
}

} // namespace

// Creation and teardown

Vst2Wrapper* Vst2Wrapper::create (IPluginFactory* factory, const TUID classId, int32_t uniqueId,
                                  audioMasterCallback callback)
{
	// With no factory there is no reference to hand over, so nothing is built.
	if (!factory)
		return nullptr;
	auto* wrapper = new Vst2Wrapper (factory, callback);
	// A null callback still builds the wrapper and then deletes it, so the destructor releases the
	// factory reference taken over. The same happens when `init` fails, which also tears down
	// whatever `init` had set up.
	if (!callback || !wrapper->init (classId, uniqueId))
	{
		delete wrapper;
		return nullptr;
	}
	return wrapper;
}

// The constructing thread is taken as the main thread that owns the controller. The event list and
// pending buffer are sized now, so processing need not allocate.
Vst2Wrapper::Vst2Wrapper (IPluginFactory* factory, audioMasterCallback callback)
: m_pCallback (callback), m_pFactory (factory), m_MainThread (std::this_thread::get_id ()),
  m_pEvents (new Host::HostEventList (kMaxEvents)),
  m_pPending (std::make_unique<Event[]> (kMaxEvents))
{}

// The order matters: the editor closes and processing stops before any interface goes. The handler
// is detached before the controller is released. The component is terminated before the host
// application it was initialized with is deleted, and the factory goes last.
Vst2Wrapper::~Vst2Wrapper ()
{
	closeEditor ();
	if (m_bActive)
		suspend ();
	if (m_pController)
	{
		m_pController->setComponentHandler (nullptr);
		m_pController->release ();
	}
	if (m_pUnitInfo)
		m_pUnitInfo->release ();
	if (m_pProcessor)
		m_pProcessor->release ();
	if (m_pComponent)
	{
		m_pComponent->terminate ();
		m_pComponent->release ();
	}
	m_pEvents->release ();
	if (m_pOutChanges)
		m_pOutChanges->release ();
	if (m_pInChanges)
		m_pInChanges->release ();
	// The SDK's host application does not count references.
	delete m_pHostApp;
	m_pFactory->release ();
}

bool Vst2Wrapper::init (const TUID classId, int32_t uniqueId)
{
	// Class info is read first, so `m_Version` and `m_bInstrument` are set before the AEffect is
	// filled.
	readClassInfo (classId);
	void* obj = nullptr;
	if (m_pFactory->createInstance (classId, IComponent::iid, &obj) != kResultOk || !obj)
		return false;
	auto* component = static_cast<IComponent*> (obj);
	m_pHostApp = new HostApplication;
	if (component->initialize (m_pHostApp) != kResultOk)
	{
		component->release ();
		return false;
	}
	m_pComponent = component;
	// Only effects that are their own controller are wrapped.
	if (m_pComponent->queryInterface (IAudioProcessor::iid,
	                                  reinterpret_cast<void**> (&m_pProcessor)) != kResultOk ||
	    m_pComponent->queryInterface (IEditController::iid,
	                                  reinterpret_cast<void**> (&m_pController)) != kResultOk ||
	    m_pProcessor->canProcessSampleSize (kSample32) != kResultOk)
		return false;
	// Unit info is optional; it is cleared on failure so later code can test it for null.
	if (m_pComponent->queryInterface (IUnitInfo::iid, reinterpret_cast<void**> (&m_pUnitInfo)) !=
	    kResultOk)
		m_pUnitInfo = nullptr;
	// From here on the controller's edits arrive as beginEdit, performEdit and endEdit.
	m_pController->setComponentHandler (this);

	// Only bus 0 in each direction counts, and a missing bus reads as 0 channels.
	BusInfo bus {};
	int32_t inputs = 0;
	int32_t outputs = 0;
	if (m_pComponent->getBusInfo (kAudio, kInput, 0, bus) == kResultOk)
		inputs = bus.channelCount;
	if (m_pComponent->getBusInfo (kAudio, kOutput, 0, bus) == kResultOk)
		outputs = bus.channelCount;
	// The accepted shapes are 1 or 2 outputs, with either no inputs or as many inputs as outputs.
	// For example, 2 in and 2 out passes, while 1 in and 2 out fails.
	if (outputs < 1 || outputs > 2 || (inputs != 0 && inputs != outputs))
		return false;
	m_nChannels = outputs;
	// A stereo effect is probed for mono; `m_bMono` records the answer, and stereo is then set
	// back.
	if (inputs == 2)
	{
		SpeakerArrangement mono = SpeakerArr::kMono;
		SpeakerArrangement stereo = SpeakerArr::kStereo;
		m_bMono = m_pProcessor->setBusArrangements (&mono, 1, &mono, 1) == kResultOk;
		m_pProcessor->setBusArrangements (&stereo, 1, &stereo, 1);
	}
	m_pComponent->activateBus (kAudio, kOutput, 0, true);
	if (inputs > 0)
		m_pComponent->activateBus (kAudio, kInput, 0, true);
	// The event input is activated only when the effect has one.
	if (m_pComponent->getBusCount (kEvent, kInput) > 0)
		m_pComponent->activateBus (kEvent, kInput, 0, true);

	// `readPrograms` needs `m_nProgramParam`, which `readParameters` sets.
	readParameters ();
	readPrograms ();
	// One queue per parameter at most, made now so that a block allocates nothing.
	m_pInChanges = new Host::HostParameterChanges (std::max<int32_t> (m_nParams, 1));
	m_pOutChanges = new Host::HostParameterChanges (std::max<int32_t> (m_nParams, 1));

	int32_t flags = effFlagsCanReplacing | effFlagsProgramChunks;
	if (m_bInstrument)
		flags |= effFlagsIsSynth;
	// The view is made once to learn whether there is one and its size; opening makes another.
	if (IPlugView* view = m_pController->createView (ViewType::kEditor))
	{
		// ERect is top, left, bottom, right, so the height goes in bottom and the width in right.
		ViewRect size {};
		if (view->getSize (&size) == kResultOk)
			m_Rect = {0, 0, static_cast<int16_t> (size.getHeight ()),
			          static_cast<int16_t> (size.getWidth ())};
		view->release ();
		flags |= effFlagsHasEditor;
	}

	// `object = this` is how every static proc finds its wrapper again.
	m_Effect.magic = kEffectMagic;
	m_Effect.dispatcher = &Vst2Wrapper::dispatchProc;
	m_Effect.process = &Vst2Wrapper::processProc;
	m_Effect.setParameter = &Vst2Wrapper::setParameterProc;
	m_Effect.getParameter = &Vst2Wrapper::getParameterProc;
	m_Effect.processReplacing = &Vst2Wrapper::processReplacingProc;
	m_Effect.numPrograms = m_nPrograms;
	m_Effect.numParams = m_nParams;
	m_Effect.numInputs = inputs;
	m_Effect.numOutputs = outputs;
	m_Effect.flags = flags;
	m_Effect.initialDelay = static_cast<int32_t> (m_pProcessor->getLatencySamples ());
	m_Effect.ioRatio = 1.0f;
	m_Effect.object = this;
	m_Effect.uniqueID = uniqueId;
	m_Effect.version = versionNumber (m_Version.c_str ());
	return true;
}

void Vst2Wrapper::readClassInfo (const TUID classId)
{
	// The factory's vendor is a fallback that a non-empty class vendor replaces.
	PFactoryInfo factoryInfo {};
	if (m_pFactory->getFactoryInfo (&factoryInfo) == kResultOk)
		m_Vendor = factoryInfo.vendor;
	IPluginFactory2* factory2 = nullptr;
	if (m_pFactory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)) !=
	    kResultOk)
		factory2 = nullptr;
	// Only the first class whose ID matches is read; if none matches, the name, version and
	// product stay empty.
	for (int32 i = 0; i < m_pFactory->countClasses (); ++i)
	{
		PClassInfo info {};
		if (m_pFactory->getClassInfo (i, &info) != kResultOk ||
		    std::memcmp (info.cid, classId, sizeof (TUID)) != 0)
			continue;
		m_EffectName = info.name;
		PClassInfo2 info2 {};
		if (factory2 && factory2->getClassInfo2 (i, &info2) == kResultOk)
		{
			if (info2.vendor[0])
				m_Vendor = info2.vendor;
			m_Version = info2.version;
			// Any subcategory string that contains "Instrument" marks a synth.
			m_bInstrument = std::strstr (info2.subCategories, "Instrument") != nullptr;
		}
		break;
	}
	if (factory2)
		factory2->release ();
	m_Product = m_EffectName;
}

void Vst2Wrapper::readParameters ()
{
	// A negative count is treated as zero parameters.
	m_nParams = std::max<int32_t> (0, m_pController->getParameterCount ());
	m_pIds = std::make_unique<ParamID[]> (m_nParams);
	m_pFlags = std::make_unique<int32[]> (m_nParams);
	m_pValues = std::make_unique<std::atomic<double>[]> (m_nParams);
	m_pToProcessor = std::make_unique<std::atomic<bool>[]> (m_nParams);
	m_pToController = std::make_unique<std::atomic<bool>[]> (m_nParams);
	m_IndexById.clear ();
	for (int32_t i = 0; i < m_nParams; ++i)
	{
		ParameterInfo info {};
		// A parameter whose info fails keeps its slot as a read-only entry with `kNoParamId`, so
		// indices still match the controller's order and setParameter ignores it.
		if (m_pController->getParameterInfo (i, info) != kResultOk)
		{
			info.id = kNoParamId;
			info.flags = ParameterInfo::kIsReadOnly;
		}
		m_pIds[i] = info.id;
		m_pFlags[i] = info.flags;
		m_pValues[i].store (m_pController->getParamNormalized (info.id));
		m_pToProcessor[i].store (false);
		m_pToController[i].store (false);
		m_IndexById.emplace_back (info.id, i);
		// The first bypass parameter and the first program-change parameter win; later ones are
		// ignored.
		if ((info.flags & ParameterInfo::kIsBypass) && m_nBypassParam < 0)
			m_nBypassParam = i;
		if ((info.flags & ParameterInfo::kIsProgramChange) && m_nProgramParam < 0)
			m_nProgramParam = i;
	}
	// Sorting by ID, then index, lets `indexOf` binary-search.
	std::sort (m_IndexById.begin (), m_IndexById.end ());
}

void Vst2Wrapper::readPrograms ()
{
	ParameterInfo info {};
	if (m_nProgramParam < 0 || m_pController->getParameterInfo (m_nProgramParam, info) != kResultOk)
		return;
	// A stepped or list parameter has stepCount+1 entries. For example, stepCount 7 gives 8
	// programs, and a list with stepCount 0 gives 1.
	const bool entries = info.stepCount > 0 || (info.flags & ParameterInfo::kIsList);
	m_nPrograms = entries ? info.stepCount + 1 : 0;
	if (!m_pUnitInfo)
		return;
	// The program list of the parameter's unit names the programs.
	ProgramListID list = kNoProgramListId;
	// The loop does not break, so the last unit with the parameter's unit ID supplies the list.
	for (int32 u = 0; u < m_pUnitInfo->getUnitCount (); ++u)
	{
		UnitInfo unit {};
		if (m_pUnitInfo->getUnitInfo (u, unit) == kResultOk && unit.id == info.unitId)
			list = unit.programListId;
	}
	for (int32 l = 0; list != kNoProgramListId && l < m_pUnitInfo->getProgramListCount (); ++l)
	{
		ProgramListInfo programs {};
		if (m_pUnitInfo->getProgramListInfo (l, programs) == kResultOk && programs.id == list)
		{
			m_nProgramList = list;
			// The count is capped by the list's length; the list ID is kept only when the list is
			// found.
			m_nPrograms = std::min (m_nPrograms, programs.programCount);
		}
	}
}

// The host's calls

intptr_t FERROWIND_VST2_CALL Vst2Wrapper::dispatchProc (AEffect* effect, int32_t opcode,
                                                        int32_t index, intptr_t value, void* ptr,
                                                        float opt)
{
	// A null effect or object answers 0 to every opcode.
	auto* self = effect ? static_cast<Vst2Wrapper*> (effect->object) : nullptr;
	return self ? self->dispatch (opcode, index, value, ptr, opt) : 0;
}

void FERROWIND_VST2_CALL Vst2Wrapper::setParameterProc (AEffect* effect, int32_t index, float value)
{
	if (auto* self = effect ? static_cast<Vst2Wrapper*> (effect->object) : nullptr)
		self->setParameter (index, value);
}

float FERROWIND_VST2_CALL Vst2Wrapper::getParameterProc (AEffect* effect, int32_t index)
{
	auto* self = effect ? static_cast<Vst2Wrapper*> (effect->object) : nullptr;
	if (!self || !self->validIndex (index))
		return 0.0f;
	// This reads the atomic cache, not the controller, so a host call from any thread avoids the
	// controller.
	return static_cast<float> (self->m_pValues[index].load (std::memory_order_relaxed));
}

intptr_t Vst2Wrapper::host (int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
	// The host callback always receives this wrapper's AEffect as the effect.
	return m_pCallback (&m_Effect, opcode, index, value, ptr, opt);
}

intptr_t Vst2Wrapper::dispatch (int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
	auto* text = static_cast<char*> (ptr);
	switch (opcode)
	{
		// The wrapper is deleted here, so the return must follow at once, with no member touched.
		case effClose: delete this; return 1;
		case effSetProgram: setProgram (static_cast<int32_t> (value)); return 0;
		case effGetProgram: return currentProgram ();
		case effGetProgramName: return programName (currentProgram (), text) ? 1 : 0;
		case effGetProgramNameIndexed: return programName (index, text) ? 1 : 0;
		case effGetParamLabel:
		case effGetParamDisplay:
		case effGetParamName: return parameterText (opcode, index, text) ? 1 : 0;
		case effCanBeAutomated:
			return validIndex (index) && (m_pFlags[index] & ParameterInfo::kCanAutomate) ? 1 : 0;
		case effString2Parameter: return fromString (index, text) ? 1 : 0;
		case effGetParameterProperties:
			// A null properties pointer answers 0 without asking the controller.
			return ptr && parameterProperties (index, *static_cast<VstParameterProperties*> (ptr))
			           ? 1
			           : 0;
		case effSetBypass:
			if (m_nBypassParam < 0)
				return 0;
			// This goes through setParameter, so a read-only bypass is ignored while the call
			// still answers 1.
			setParameter (m_nBypassParam, value ? 1.0 : 0.0);
			return 1;
		case effGetChunk: return getChunk (static_cast<void**> (ptr));
		case effSetChunk: return setChunk (ptr, value) ? 1 : 0;

		case effSetSampleRate: return setSampleRate (opt) ? 1 : 0;
		case effSetBlockSize: setBlockSize (static_cast<int32_t> (value)); return 1;
		case effSetBlockSizeAndSampleRate:
			setBlockSize (static_cast<int32_t> (value));
			return setSampleRate (opt) ? 1 : 0;
		case effMainsChanged:
			if (value)
				resume ();
			else
				suspend ();
			return 1;
		case effSetSpeakerArrangement:
			// VST 2 passes the input arrangement pointer in `value` and the output one in `ptr`.
			return setSpeakers (reinterpret_cast<const VstSpeakerArrangement*> (value),
			                    static_cast<const VstSpeakerArrangement*> (ptr))
			           ? 1
			           : 0;
		case effGetInputProperties:
		case effGetOutputProperties:
			return ptr && pinProperties (opcode == effGetInputProperties, index,
			                             *static_cast<VstPinProperties*> (ptr))
			           ? 1
			           : 0;
		case effProcessEvents: receiveEvents (static_cast<const VstEvents*> (ptr)); return 1;
		case effGetTailSize:
		{
			const uint32 tail = m_pProcessor->getTailSamples ();
			if (tail == kInfiniteTail)
				return INT32_MAX;
			return tail == 0 ? 1 : static_cast<intptr_t> (tail); // 0 would mean "unknown"
		}
		case effSetProcessPrecision: return value == 0 ? 1 : 0; // 32-bit only

		case effEditGetRect: return editorRect (static_cast<ERect**> (ptr));
		case effEditOpen: return openEditor (ptr) ? 1 : 0;
		case effEditClose: closeEditor (); return 1;
		case effEditIdle: idleEditor (); return 1;
		case effEditKeyDown:
		case effEditKeyUp: return editorKey (opcode == effEditKeyDown, index, value, opt) ? 1 : 0;
		case effSetEditKnobMode:
		{
			// Knob mode needs IEditController2; the extra reference is released after use.
			IEditController2* controller2 = nullptr;
			if (m_pController->queryInterface (
			        IEditController2::iid, reinterpret_cast<void**> (&controller2)) != kResultOk)
				return 0;
			const bool ok = controller2->setKnobMode (static_cast<KnobMode> (value)) == kResultOk;
			controller2->release ();
			return ok ? 1 : 0;
		}
		case effIdle:
			// Values the host set off the main thread are handed to the controller here, on idle.
			syncController ();
			updateLatency ();
			return 1;

		case effGetPlugCategory: return m_bInstrument ? kPlugCategSynth : kPlugCategEffect;
		case effGetEffectName:
			copyText (text, m_EffectName.c_str (), kVstMaxEffectNameLen);
			// The answer is 1 only when the host gave a buffer.
			return text ? 1 : 0;
		case effGetVendorString:
			copyText (text, m_Vendor.c_str (), kVstMaxVendorStrLen);
			return text ? 1 : 0;
		case effGetProductString:
			copyText (text, m_Product.c_str (), kVstMaxProductStrLen);
			return text ? 1 : 0;
		case effGetVendorVersion: return m_Effect.version;
		case effGetVstVersion: return kVstVersion;
		case effCanDo: return canDo (text);
		default: return 0;
	}
}

intptr_t Vst2Wrapper::canDo (const char* what)
{
	if (!what)
		return 0;
	// Event answers depend on an event input bus, and the audio answers on having audio inputs at
	// all.
	const bool events = m_pComponent->getBusCount (kEvent, kInput) > 0;
	const bool effect = m_Effect.numInputs > 0;
	const struct
	{
		const char* what;
		intptr_t answer;
	} answers[] = {
	    {"receiveVstEvents", events ? 1 : -1},
	    {"receiveVstMidiEvent", events ? 1 : -1},
	    {"receiveVstTimeInfo", 1},
	    {"plugAsChannelInsert", effect ? 1 : -1},
	    {"plugAsSend", effect ? 1 : -1},
	    {"1in1out", effect && m_bMono ? 1 : -1},
	    {"2in2out", effect && m_Effect.numInputs == 2 ? 1 : -1},
	    {"bypass", m_nBypassParam >= 0 ? 1 : -1},
	    {"sendVstEvents", -1},
	    {"sendVstMidiEvent", -1},
	    {"offline", -1},
	    {"midiProgramNames", -1},
	};
	// A string in the table answers 1 for yes or -1 for no, and any other string answers 0.
	for (const auto& a : answers)
		if (std::strcmp (what, a.what) == 0)
			return a.answer;
	return 0;
}

// Parameters

int32_t Vst2Wrapper::indexOf (ParamID id) const
{
	// Pairing the ID with INT32_MIN sorts it before every entry with that ID, so a duplicated ID
	// resolves to its lowest index; an absent ID gives -1.
	auto it = std::lower_bound (m_IndexById.begin (), m_IndexById.end (),
	                            std::pair<ParamID, int32_t> (id, INT32_MIN));
	return it != m_IndexById.end () && it->first == id ? it->second : -1;
}

void Vst2Wrapper::setParameter (int32_t index, ParamValue value)
{
	// NaN and read-only parameters are dropped silently.
	if (!validIndex (index) || std::isnan (value) || (m_pFlags[index] & ParameterInfo::kIsReadOnly))
		return;
	// Out-of-range values are clamped, so 1.5 becomes 1.0 and -0.2 becomes 0.0.
	value = std::clamp (value, 0.0, 1.0);
	m_pValues[index].store (value, std::memory_order_relaxed);
	// The value is stored before the flags are released, so a thread that acquires a flag sees the
	// value.
	m_pToProcessor[index].store (true, std::memory_order_release);
	m_bAnyToProcessor.store (true, std::memory_order_release);
	// The controller is the main thread's; from any other thread the value waits for idle.
	if (onMainThread ())
		m_pController->setParamNormalized (m_pIds[index], value);
	else
	{
		// `m_bAnyToController` lets `syncController` skip the scan when nothing waits.
		m_pToController[index].store (true, std::memory_order_release);
		m_bAnyToController.store (true, std::memory_order_release);
	}
}

void Vst2Wrapper::syncController ()
{
	// Clearing the summary flag first means a flag set during the scan raises it again for the
	// next idle.
	if (!m_bAnyToController.exchange (false, std::memory_order_acquire))
		return;
	for (int32_t i = 0; i < m_nParams; ++i)
		if (m_pToController[i].exchange (false, std::memory_order_acquire))
			m_pController->setParamNormalized (m_pIds[i],
			                                   m_pValues[i].load (std::memory_order_relaxed));
}

// Parameters still waiting for the controller are skipped, so the host's newer value is not
// overwritten by the controller's older one.
void Vst2Wrapper::pullControllerValues ()
{
	for (int32_t i = 0; i < m_nParams; ++i)
		if (!m_pToController[i].load (std::memory_order_acquire))
			m_pValues[i].store (m_pController->getParamNormalized (m_pIds[i]),
			                    std::memory_order_relaxed);
}

bool Vst2Wrapper::parameterText (int32_t opcode, int32_t index, char* text)
{
	if (!text || !validIndex (index))
		return false;
	// The display text comes from the cached value, so it shows what the host set even before the
	// controller has it.
	if (opcode == effGetParamDisplay)
	{
		String128 display {};
		if (m_pController->getParamStringByValue (m_pIds[index],
		                                          m_pValues[index].load (std::memory_order_relaxed),
		                                          display) != kResultOk)
			return false;
		copyText (text, display, kVstMaxParamStrLen);
		return true;
	}
	ParameterInfo info {};
	if (m_pController->getParameterInfo (index, info) != kResultOk)
		return false;
	// effGetParamLabel gets the units, and effGetParamName gets the title.
	copyText (text, opcode == effGetParamName ? info.title : info.units, kVstMaxParamStrLen);
	return true;
}

bool Vst2Wrapper::fromString (int32_t index, const char* text)
{
	if (!text || !validIndex (index) || (m_pFlags[index] & ParameterInfo::kIsReadOnly))
		return false;
	String128 string {};
	// The host's text is converted to UTF-16 within 128 units before parsing.
	toUtf16 (string, text, 128);
	ParamValue value = 0;
	if (m_pController->getParamValueByString (m_pIds[index], string, value) != kResultOk)
		return false;
	// The parsed value goes through setParameter, so clamping and the flags apply as for any host
	// set.
	setParameter (index, value);
	return true;
}

bool Vst2Wrapper::parameterProperties (int32_t index, VstParameterProperties& props)
{
	ParameterInfo info {};
	if (!validIndex (index) || m_pController->getParameterInfo (index, info) != kResultOk)
		return false;
	std::memset (&props, 0, sizeof props);
	copyText (props.label, info.title, sizeof props.label);
	copyText (props.shortLabel, info.shortTitle, sizeof props.shortLabel);
	// A stepped parameter reports integers from 0 to stepCount in steps of 1, so stepCount 4 gives
	// 0 to 4. A continuous one reports only its labels.
	if (info.stepCount > 0)
	{
		props.flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
		if (info.stepCount == 1)
			props.flags |= kVstParameterIsSwitch;
		props.minInteger = 0;
		props.maxInteger = info.stepCount;
		props.stepInteger = 1;
		props.largeStepInteger = 1;
	}
	return true;
}

// What the controller tells its host

tresult PLUGIN_API Vst2Wrapper::beginEdit (ParamID id)
{
	// An unknown ID returns kInvalidArgument without calling the host.
	const int32_t index = indexOf (id);
	if (index < 0)
		return kInvalidArgument;
	host (audioMasterBeginEdit, index);
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::performEdit (ParamID id, ParamValue value)
{
	const int32_t index = indexOf (id);
	if (index < 0 || std::isnan (value))
		return kInvalidArgument;
	value = std::clamp (value, 0.0, 1.0);
	m_pValues[index].store (value, std::memory_order_relaxed);
	// Only the processor is flagged, since the controller made this edit itself.
	m_pToProcessor[index].store (true, std::memory_order_release);
	m_bAnyToProcessor.store (true, std::memory_order_release);
	// The host receives the clamped value as the automation value.
	host (audioMasterAutomate, index, 0, nullptr, static_cast<float> (value));
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::endEdit (ParamID id)
{
	const int32_t index = indexOf (id);
	if (index < 0)
		return kInvalidArgument;
	host (audioMasterEndEdit, index);
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::restartComponent (int32 flags)
{
	// The effect asks to be set up again (its latency, or what it sets up, has changed): a
	// resumed effect needs the host to restart it even when the latency reads the same yet.
	if ((flags & RestartFlags::kLatencyChanged) && !updateLatency () &&
	    m_bActive.load (std::memory_order_acquire))
		host (audioMasterIOChanged);
	// Values are pulled before the display update, so the host reads the new ones.
	if (flags & RestartFlags::kParamValuesChanged)
		pullControllerValues ();
	if (flags & (RestartFlags::kParamValuesChanged | RestartFlags::kParamTitlesChanged))
		host (audioMasterUpdateDisplay);
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::queryInterface (const TUID iid, void** obj)
{
	// FUnknown is answered with the IComponentHandler base; every answer is this object or its run
	// loop, so no reference is counted.
	if (FUnknownPrivate::iidEqual (iid, IComponentHandler::iid) ||
	    FUnknownPrivate::iidEqual (iid, FUnknown::iid))
	{
		*obj = static_cast<IComponentHandler*> (this);
		return kResultOk;
	}
	if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid))
	{
		*obj = static_cast<IPlugFrame*> (this);
		return kResultOk;
	}
#if SMTG_OS_LINUX
	if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
	{
		*obj = static_cast<Linux::IRunLoop*> (&m_RunLoop);
		return kResultOk;
	}
#endif
	*obj = nullptr;
	return kNoInterface;
}

} // namespace Ferrowind::Vst2

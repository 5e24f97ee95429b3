/*
 * Drives one VST 3 effect that is also its own edit controller, on behalf of a host of another
 * format. Normalized values live in one atomic table indexed like the parameter table. A flag per
 * parameter, plus one "any" flag per direction, records whether the processor or the controller
 * still has to hear of a value. Setters, controller edits, block points and processor output only
 * store and mark; takeChanges on the audio thread and syncController on the main thread drain the
 * marks. A state load flushes and drops what is pending, keeps a saved copy, and restores that
 * copy if the effect refuses the new state.
 */
#include "bridge/EffectBridge.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>

namespace Ferrowind::Bridge {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Creation and teardown

std::unique_ptr<EffectBridge> EffectBridge::create (IPluginFactory* factory, const TUID classId,
                                                    int32_t firstPort, IHostHooks* hooks)
{
	// A null factory yields no bridge, and so does a failed init. The unique_ptr then runs the
	// destructor, which releases whatever init had already taken.
	if (!factory)
		return nullptr;
	std::unique_ptr<EffectBridge> bridge (new EffectBridge (hooks));
	if (!bridge->init (factory, classId, firstPort))
		return nullptr;
	return bridge;
}

EffectBridge::EffectBridge (IHostHooks* hooks)
: m_pHooks (hooks), m_MainThread (std::this_thread::get_id ())
{}

EffectBridge::~EffectBridge ()
{
	// Deactivates before any interface is released. The controller is handed a null handler before
	// its reference is dropped.
	setActive (false);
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
		// terminate pairs with the initialize in init. The host application is deleted only after
		// the component that was initialized with it.
		m_pComponent->terminate ();
		m_pComponent->release ();
	}
	if (m_pOutChanges)
		m_pOutChanges->release ();
	if (m_pInChanges)
		m_pInChanges->release ();
	// The SDK's host application does not count references.
	delete m_pHostApp;
}

bool EffectBridge::init (IPluginFactory* factory, const TUID classId, int32_t firstPort)
{
	void* obj = nullptr;
	if (factory->createInstance (classId, IComponent::iid, &obj) != kResultOk || !obj)
		return false;
	auto* component = static_cast<IComponent*> (obj);
	m_pHostApp = new HostApplication;
	if (component->initialize (m_pHostApp) != kResultOk)
	{
		component->release ();
		return false;
	}
	// Stored before the checks below, so a later false return still has the destructor terminate
	// and release the component.
	m_pComponent = component;
	// Only effects that are their own controller are bridged.
	if (m_pComponent->queryInterface (IAudioProcessor::iid,
	                                  reinterpret_cast<void**> (&m_pProcessor)) != kResultOk ||
	    m_pComponent->queryInterface (IEditController::iid,
	                                  reinterpret_cast<void**> (&m_pController)) != kResultOk ||
	    m_pProcessor->canProcessSampleSize (kSample32) != kResultOk)
		return false;
	// Unit info is optional: a failed query leaves it null instead of failing creation.
	if (m_pComponent->queryInterface (IUnitInfo::iid, reinterpret_cast<void**> (&m_pUnitInfo)) !=
	    kResultOk)
		m_pUnitInfo = nullptr;
	// From here on, the controller's edits and restart requests arrive at this bridge's
	// IComponentHandler methods.
	m_pController->setComponentHandler (this);

	m_Table.build (*m_pController, firstPort);
	m_nParams = m_Table.size ();
	// The three arrays share the table's index. Values start at the controller's current
	// normalized values, with nothing pending.
	m_pValues = std::make_unique<std::atomic<double>[]> (m_nParams);
	m_pToProcessor = std::make_unique<std::atomic<bool>[]> (m_nParams);
	m_pToController = std::make_unique<std::atomic<bool>[]> (m_nParams);
	for (int32_t i = 0; i < m_nParams; ++i)
	{
		m_pValues[i].store (m_pController->getParamNormalized (m_Table[i].id));
		m_pToProcessor[i].store (false);
		m_pToController[i].store (false);
	}
	// One queue per parameter at most, made now so that a block allocates nothing.
	m_pInChanges = new Host::HostParameterChanges (std::max<int32_t> (m_nParams, 1));
	m_pOutChanges = new Host::HostParameterChanges (std::max<int32_t> (m_nParams, 1));
	return true;
}

// Values

bool EffectBridge::store (int32_t index, ParamValue& value)
{
	// Rejects out-of-range indexes, NaN and read-only parameters. Any other value is clamped (1.4
	// becomes 1.0) and written back through the reference, so the caller forwards the clamped
	// value.
	if (index < 0 || index >= m_nParams || std::isnan (value) ||
	    (m_Table[index].flags & ParameterInfo::kIsReadOnly))
		return false;
	value = std::clamp (value, 0.0, 1.0);
	m_pValues[index].store (value, std::memory_order_relaxed);
	// The value is stored before its flag is raised with release order, so a reader that takes the
	// flag with acquire sees it. The any-flag goes up last.
	m_pToProcessor[index].store (true, std::memory_order_release);
	m_bAnyToProcessor.store (true, std::memory_order_release);
	return true;
}

void EffectBridge::setValue (int32_t index, ParamValue value)
{
	if (!store (index, value))
		return;
	// The controller is the main thread's; from any other thread the value waits.
	if (onMainThread ())
		m_pController->setParamNormalized (m_Table[index].id, value);
	else
	{
		m_pToController[index].store (true, std::memory_order_release);
		m_bAnyToController.store (true, std::memory_order_release);
	}
}

// Unlike setValue, this never calls the controller, even when audio runs on the main thread. The
// controller hears of the value at the next syncController.
void EffectBridge::setValueFromAudio (int32_t index, ParamValue value)
{
	if (!store (index, value))
		return;
	m_pToController[index].store (true, std::memory_order_release);
	m_bAnyToController.store (true, std::memory_order_release);
}

void EffectBridge::takeChanges (IParameterChanges& changes)
{
	// The any-flag is cleared before the scan. A value marked during the scan raises it again and
	// is picked up next time, not lost.
	if (!m_bAnyToProcessor.exchange (false, std::memory_order_acquire))
		return;
	// Callers must pass a HostParameterChanges; both calls in this file pass m_pInChanges.
	auto& queues = static_cast<Host::HostParameterChanges&> (changes);
	for (int32_t i = 0; i < m_nParams; ++i)
		if (m_pToProcessor[i].exchange (false, std::memory_order_acquire))
			queues.set (m_Table[i].id, m_pValues[i].load (std::memory_order_relaxed));
}

void EffectBridge::syncController ()
{
	if (!m_bAnyToController.exchange (false, std::memory_order_acquire))
		return;
	for (int32_t i = 0; i < m_nParams; ++i)
		if (m_pToController[i].exchange (false, std::memory_order_acquire))
			m_pController->setParamNormalized (m_Table[i].id,
			                                   m_pValues[i].load (std::memory_order_relaxed));
}

void EffectBridge::pullControllerValues ()
{
	// Parameters still flagged for the controller are skipped. A value the host set, which the
	// controller has not heard of yet, is not overwritten by the controller's older one.
	for (int32_t i = 0; i < m_nParams; ++i)
		if (!m_pToController[i].load (std::memory_order_acquire))
			m_pValues[i].store (m_pController->getParamNormalized (m_Table[i].id),
			                    std::memory_order_relaxed);
}

// Clears every per-parameter flag and then both any-flags; the stored values stay as they are.
void EffectBridge::dropPending ()
{
	for (int32_t i = 0; i < m_nParams; ++i)
	{
		m_pToProcessor[i].store (false, std::memory_order_relaxed);
		m_pToController[i].store (false, std::memory_order_relaxed);
	}
	m_bAnyToProcessor.store (false, std::memory_order_release);
	m_bAnyToController.store (false, std::memory_order_release);
}

// Processing

bool EffectBridge::setup (double sampleRate, int32_t maxBlock, int32_t channels,
                          int32_t processMode)
{
	// Bus arrangements and setup change only while inactive. The effect is left inactive, and the
	// caller reactivates it with setActive(true).
	setActive (false);
	// Only a count of 1 selects mono; every other count requests stereo.
	SpeakerArrangement arrangement = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
	if (m_pProcessor->setBusArrangements (&arrangement, 1, &arrangement, 1) != kResultOk)
		return false;
	ProcessSetup setup {processMode, kSample32, maxBlock, sampleRate};
	if (m_pProcessor->setupProcessing (setup) != kResultOk)
		return false;
	m_pComponent->activateBus (kAudio, kInput, 0, true);
	m_pComponent->activateBus (kAudio, kOutput, 0, true);
	m_nChannels = channels;
	m_nProcessMode = processMode;
	return true;
}

void EffectBridge::setActive (bool active)
{
	// Returns early without a processor or when already in the requested state, which lets the
	// destructor call it unconditionally.
	if (!m_pProcessor || active == m_bActive.load (std::memory_order_relaxed))
		return;
	// Switching on, the flag is raised last. Switching off, it drops first, so active() turns
	// false before processing stops.
	if (active)
	{
		m_pComponent->setActive (true);
		m_pProcessor->setProcessing (true);
		m_bActive.store (true, std::memory_order_release);
		return;
	}
	m_bActive.store (false, std::memory_order_release);
	m_pProcessor->setProcessing (false);
	m_pComponent->setActive (false);
}

void EffectBridge::process (const float* const* in, float* const* out, int32_t frames)
{
	// Processes with no points, events or transport.
	process (in, out, frames, BlockInput {});
}

// After the values set since the last block, which stand at its start.
void EffectBridge::takePoints (const BlockInput& input)
{
	// Points are skipped by the same rules as store. A negative offset is moved to 0, so -5
	// becomes 0.
	for (int32_t k = 0; k < input.pointCount; ++k)
	{
		const Point& point = input.points[k];
		ParamValue value = point.value;
		if (point.index < 0 || point.index >= m_nParams || std::isnan (value) ||
		    (m_Table[point.index].flags & ParameterInfo::kIsReadOnly))
			continue;
		value = std::clamp (value, 0.0, 1.0);
		m_pInChanges->set (m_Table[point.index].id, value, std::max (0, point.offset));
		m_pValues[point.index].store (value, std::memory_order_relaxed);
		// Only the controller is flagged: the processor already gets the point through
		// m_pInChanges in this block.
		m_pToController[point.index].store (true, std::memory_order_release);
		m_bAnyToController.store (true, std::memory_order_release);
	}
}

void EffectBridge::process (const float* const* in, float* const* out, int32_t frames,
                            const BlockInput& input)
{
	// Values set since the last block go into the input changes before this block's points, so
	// both reach the processor in this block.
	takeChanges (*m_pInChanges);
	takePoints (input);
	AudioBusBuffers inBus {};
	AudioBusBuffers outBus {};
	inBus.numChannels = m_nChannels;
	inBus.channelBuffers32 = const_cast<float**> (in);
	outBus.numChannels = m_nChannels;
	outBus.channelBuffers32 = const_cast<float**> (out);
	ProcessData data {};
	data.processMode = m_nProcessMode;
	data.symbolicSampleSize = kSample32;
	data.numSamples = frames;
	// A null in or out array leaves that side with no bus at all.
	data.numInputs = in ? 1 : 0;
	data.numOutputs = out ? 1 : 0;
	data.inputs = in ? &inBus : nullptr;
	data.outputs = out ? &outBus : nullptr;
	data.inputParameterChanges = m_pInChanges;
	data.outputParameterChanges = m_pOutChanges;
	data.inputEvents = input.events;
	data.processContext = input.context;
	// Output changes are cleared before the call, so takeOutput reads only this block's points.
	// Input changes are cleared after it, so the next block starts empty.
	m_pOutChanges->clear ();
	m_pProcessor->process (data);
	m_pInChanges->clear ();
	takeOutput ();
}

// What the processor reports (meters) is the host's to read and the controller's to show.
void EffectBridge::takeOutput ()
{
	// Only each queue's last point counts: points at offsets 0, 128 and 256 leave the value from
	// 256. Ids not in the table are skipped.
	const int32 count = m_pOutChanges->getParameterCount ();
	for (int32 q = 0; q < count; ++q)
	{
		IParamValueQueue* queue = m_pOutChanges->getParameterData (q);
		const int32 points = queue ? queue->getPointCount () : 0;
		int32 offset = 0;
		ParamValue value = 0;
		if (points <= 0 || queue->getPoint (points - 1, offset, value) != kResultOk)
			continue;
		const int32_t index = m_Table.indexOf (queue->getParameterId ());
		if (index < 0)
			continue;
		m_pValues[index].store (value, std::memory_order_relaxed);
		m_pToController[index].store (true, std::memory_order_release);
		m_bAnyToController.store (true, std::memory_order_release);
	}
}

void EffectBridge::flushParameters ()
{
	// Runs only while inactive with something pending. The process call has no buses and zero
	// samples and carries only the parameter changes.
	if (active () || !m_bAnyToProcessor.load (std::memory_order_acquire))
		return;
	takeChanges (*m_pInChanges);
	ProcessData data {};
	data.processMode = m_nProcessMode;
	data.symbolicSampleSize = kSample32;
	data.inputParameterChanges = m_pInChanges;
	m_pProcessor->process (data);
	m_pInChanges->clear ();
}

uint32_t EffectBridge::latency () const { return m_pProcessor->getLatencySamples (); }

// State

bool EffectBridge::saveState (std::vector<char>& chunk)
{
	// The chunk is filled even when getState fails; ok reports the failure.
	flushParameters ();
	auto* stream = new MemoryStream;
	const bool ok = m_pComponent->getState (stream) == kResultOk;
	chunk.assign (stream->getData (), stream->getData () + stream->getSize ());
	stream->release ();
	return ok;
}

bool EffectBridge::loadInto (const void* data, size_t size)
{
	// The controller gets the state only after the component took it, and reads it from the start
	// again after the seek.
	auto* stream = new MemoryStream (const_cast<void*> (data), static_cast<TSize> (size));
	bool ok = m_pComponent->setState (stream) == kResultOk;
	if (ok)
	{
		stream->seek (0, IBStream::kIBSeekSet, nullptr);
		ok = m_pController->setComponentState (stream) == kResultOk;
	}
	stream->release ();
	return ok;
}

bool EffectBridge::loadState (const void* data, size_t size)
{
	if (!data || size == 0)
		return false;
	// Flushed before dropPending, so the saved fallback state includes what the host had set.
	flushParameters ();
	// The state's values replace whatever the host set before it.
	dropPending ();
	std::vector<char> before;
	// When saving fails there is nothing to roll back to, and a refused load leaves the effect as
	// the load left it.
	const bool haveBefore = saveState (before);
	const bool ok = loadInto (data, size);
	// A refused state may have been taken in part: the effect goes back to what it was.
	if (!ok && haveBefore)
		loadInto (before.data (), before.size ());
	// Runs after either outcome. With nothing pending after dropPending, each entry takes the
	// controller's value.
	pullControllerValues ();
	if (ok && m_pHooks)
		m_pHooks->displayChanged ();
	return ok;
}

// What the controller tells its host

tresult PLUGIN_API EffectBridge::beginEdit (ParamID id)
{
	// The effect's id is mapped to a table index for the hooks; an unknown id is refused.
	const int32_t index = m_Table.indexOf (id);
	if (index < 0)
		return kInvalidArgument;
	if (m_pHooks)
		m_pHooks->beginEdit (index);
	return kResultOk;
}

// Unlike store, read-only parameters are accepted here. The value is flagged only for the
// processor, because the controller it came from already has it.
tresult PLUGIN_API EffectBridge::performEdit (ParamID id, ParamValue value)
{
	const int32_t index = m_Table.indexOf (id);
	if (index < 0 || std::isnan (value))
		return kInvalidArgument;
	value = std::clamp (value, 0.0, 1.0);
	m_pValues[index].store (value, std::memory_order_relaxed);
	m_pToProcessor[index].store (true, std::memory_order_release);
	m_bAnyToProcessor.store (true, std::memory_order_release);
	if (m_pHooks)
		m_pHooks->performEdit (index, value);
	return kResultOk;
}

tresult PLUGIN_API EffectBridge::endEdit (ParamID id)
{
	const int32_t index = m_Table.indexOf (id);
	if (index < 0)
		return kInvalidArgument;
	if (m_pHooks)
		m_pHooks->endEdit (index);
	return kResultOk;
}

tresult PLUGIN_API EffectBridge::restartComponent (int32 flags)
{
	// Values are reread before the hooks are told, even when there are no hooks.
	if (flags & RestartFlags::kParamValuesChanged)
		pullControllerValues ();
	if (!m_pHooks)
		return kResultOk;
	if (flags & RestartFlags::kLatencyChanged)
		m_pHooks->latencyChanged ();
	if (flags & (RestartFlags::kParamValuesChanged | RestartFlags::kParamTitlesChanged))
		m_pHooks->displayChanged ();
	return kResultOk;
}

tresult PLUGIN_API EffectBridge::resizeView (IPlugView* view, ViewRect* newSize)
{
	if (!view || !newSize)
		return kInvalidArgument;
	// The view is resized only after the host agrees. A refusal returns kResultFalse and leaves
	// the view unchanged.
	if (!m_pHooks || !m_pHooks->resizeView (newSize->getWidth (), newSize->getHeight ()))
		return kResultFalse;
	view->onSize (newSize);
	return kResultTrue;
}

tresult PLUGIN_API EffectBridge::queryInterface (const TUID iid, void** obj)
{
	// FUnknown is answered with the IComponentHandler base, and no reference is added for any
	// interface.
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
	// On Linux the bridge also answers for the run loop, with its own member.
	if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
	{
		*obj = static_cast<Linux::IRunLoop*> (&m_RunLoop);
		return kResultOk;
	}
#endif
	*obj = nullptr;
	return kNoInterface;
}

} // namespace Ferrowind::Bridge

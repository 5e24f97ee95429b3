/*
 * Drives one effect instance through a host's lifecycle. create() finds the first audio-effect
 * class in the factory, initializes it and fetches its processor and controller. start() and
 * stop() bracket activation. Between them, process() sends each block together with the input
 * changes, events and context owned here, then clears the inputs. saveState and loadState move the
 * component's state through memory streams, and the controller is updated from the same bytes.
 */
#include "sdk/hosting/PlugInstance.h"

#include "public.sdk/source/common/memorystream.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <cstring>

namespace Ferrowind::Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Encodes each UTF-16 unit as 1 to 3 bytes; for example, U+00E9 becomes 0xC3 0xA9. A null pointer
// gives an empty string.
std::string toUtf8 (const char16* text)
{
	std::string out;
	for (; text && *text; ++text)
	{
		const char32_t c = *text;
		if (c < 0x80)
			out += static_cast<char> (c);
		else if (c < 0x800)
		{
			out += static_cast<char> (0xC0 | (c >> 6));
			out += static_cast<char> (0x80 | (c & 0x3F));
		}
		else
		{
			out += static_cast<char> (0xE0 | (c >> 12));
			out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char> (0x80 | (c & 0x3F));
		}
	}
	return out;
}

// owned() adopts the reference that new creates, so each helper is freed when its IPtr goes away.
PlugInstance::PlugInstance ()
: m_pHostApp (std::make_unique<Steinberg::Vst::HostApplication> ()),
  m_pHandler (owned (new ComponentHandler)), m_pInChanges (owned (new HostParameterChanges)),
  m_pOutChanges (owned (new HostParameterChanges)), m_pEvents (owned (new HostEventList))
{}

std::unique_ptr<PlugInstance> PlugInstance::create (IPluginFactory* factory, std::string& error)
{
	if (!factory)
	{
		error = "no factory";
		return nullptr;
	}
	std::unique_ptr<PlugInstance> plug (new PlugInstance);
	// Only classes whose category matches the audio-effect category are considered, and the first
	// one wins.
	for (int32 i = 0; i < factory->countClasses (); ++i)
	{
		PClassInfo info {};
		if (factory->getClassInfo (i, &info) != kResultOk ||
		    std::strcmp (info.category, kVstAudioEffectClass) != 0)
			continue;
		void* obj = nullptr;
		if (factory->createInstance (info.cid, IComponent::iid, &obj) != kResultOk || !obj)
		{
			error = "the factory could not create the audio effect";
			return nullptr;
		}
		// createInstance already handed out a reference, so owned() takes it over without adding
		// another.
		plug->m_pComponent = owned (static_cast<IComponent*> (obj));
		plug->m_ClassInfo = info;
		break;
	}
	if (!plug->m_pComponent)
	{
		error = "the module has no audio effect class";
		return nullptr;
	}
	if (plug->m_pComponent->initialize (plug->m_pHostApp.get ()) != kResultOk)
	{
		error = "initialize failed";
		return nullptr;
	}
	// FUnknownPtr asks the component for the interface and holds nothing if it is not supported.
	plug->m_pProcessor = FUnknownPtr<IAudioProcessor> (plug->m_pComponent);
	if (!plug->m_pProcessor)
	{
		error = "the component is no audio processor";
		return nullptr;
	}
	// A single-component effect answers for its own controller.
	plug->m_pController = FUnknownPtr<IEditController> (plug->m_pComponent);
	if (!plug->m_pController)
	{
		error = "the component has no edit controller";
		return nullptr;
	}
	// From here on, the controller's edits and restart requests are recorded by m_pHandler.
	plug->m_pController->setComponentHandler (plug->m_pHandler);
	return plug;
}

// Teardown runs in reverse of setup: deactivate, detach the handler, drop the interfaces, then
// terminate the component.
PlugInstance::~PlugInstance ()
{
	stop ();
	if (m_pController)
		m_pController->setComponentHandler (nullptr);
	m_pController = nullptr;
	m_pProcessor = nullptr;
	if (m_pComponent)
		m_pComponent->terminate ();
	m_pComponent = nullptr;
}

bool PlugInstance::start (double sampleRate, int32 maxBlock, int32 channels, int32 processMode)
{
	// Calling stop() first means start() also works on an instance that is already running,
	// deactivating it before reconfiguring.
	stop ();
	// Only 1 selects mono; any other count uses the stereo arrangement.
	SpeakerArrangement arr = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
	if (m_pProcessor->setBusArrangements (&arr, 1, &arr, 1) != kResultOk)
		return false;
	ProcessSetup setup {processMode, kSample32, maxBlock, sampleRate};
	if (m_pProcessor->setupProcessing (setup) != kResultOk)
		return false;
	m_pComponent->activateBus (kAudio, kInput, 0, true);
	m_pComponent->activateBus (kAudio, kOutput, 0, true);
	if (m_pComponent->setActive (true) != kResultOk)
		return false;
	m_pProcessor->setProcessing (true);
	m_nChannels = channels;
	m_dSampleRate = sampleRate;
	m_nProcessMode = processMode;
	// Resets the transport to a playing 120 BPM in 4/4, and the sample position starts again at 0.
	m_Context = {};
	m_Context.sampleRate = sampleRate;
	m_Context.tempo = 120;
	m_Context.timeSigNumerator = 4;
	m_Context.timeSigDenominator = 4;
	m_Context.state =
	    ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
	m_bActive = true;
	return true;
}

void PlugInstance::stop ()
{
	if (!m_bActive)
		return;
	m_pProcessor->setProcessing (false);
	m_pComponent->setActive (false);
	m_bActive = false;
}

tresult PlugInstance::process (const float* const* in, float* const* out, int32 frames)
{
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
	// Null buffers give zero busses, which lets a call with 0 frames deliver only parameter
	// changes.
	data.numInputs = in ? 1 : 0;
	data.numOutputs = out ? 1 : 0;
	data.inputs = in ? &inBus : nullptr;
	data.outputs = out ? &outBus : nullptr;
	data.inputParameterChanges = m_pInChanges;
	data.outputParameterChanges = m_pOutChanges;
	data.inputEvents = m_pEvents;
	data.processContext = m_bSendContext ? &m_Context : nullptr;
	// Cleared before the call, so afterwards the output list holds only what this block produced.
	m_pOutChanges->clear ();
	const tresult result = m_pProcessor->process (data);
	// Input changes and events are used up here, so the next block starts empty unless the caller
	// fills them again.
	m_pInChanges->clear ();
	m_pEvents->clear ();
	// For example, two 512-frame blocks move projectTimeSamples from 0 to 1024.
	m_Context.projectTimeSamples += frames;
	return result;
}

tresult PlugInstance::flushParameters () { return process (nullptr, nullptr, 0); }

bool PlugInstance::saveState (std::vector<char>& chunk)
{
	auto* stream = new MemoryStream;
	const bool ok = m_pComponent->getState (stream) == kResultOk;
	// The bytes are copied out even when getState fails; the return value reports the failure.
	chunk.assign (stream->getData (), stream->getData () + stream->getSize ());
	stream->release ();
	return ok;
}

tresult PlugInstance::loadState (const void* data, size_t size)
{
	auto* stream = new MemoryStream (const_cast<void*> (data), static_cast<TSize> (size));
	tresult result = m_pComponent->setState (stream);
	int64 pos = 0;
	// Rewinds the stream because setState has read it, so the controller reads the same bytes from
	// the start.
	stream->seek (0, IBStream::kIBSeekSet, &pos);
	const tresult controllerResult = m_pController->setComponentState (stream);
	stream->release ();
	// A component error takes priority; otherwise the result is the controller's.
	return result == kResultOk ? controllerResult : result;
}

int64 PlugInstance::findParameter (const std::string& title) const
{
	// Linear scan that returns the first exact title match. The return type is int64, so -1 cannot
	// collide with any 32-bit parameter id.
	const int32 count = m_pController->getParameterCount ();
	for (int32 i = 0; i < count; ++i)
	{
		ParameterInfo info {};
		if (m_pController->getParameterInfo (i, info) == kResultOk && toUtf8 (info.title) == title)
			return info.id;
	}
	return -1;
}

} // namespace Ferrowind::Host

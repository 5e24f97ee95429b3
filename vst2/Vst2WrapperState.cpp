// Programs and chunks: the entries of the program-change parameter, and the VST 3 state as the
// chunk, taken by both the component and the controller.

#include "vst2/Vst2Wrapper.h"

#include "bridge/Text.h"

#include "public.sdk/source/common/memorystream.h"

#include <algorithm>
#include <cmath>

namespace Ferrowind::Vst2 {

// The text helpers every format shares.
using namespace Ferrowind::Bridge;

using namespace Steinberg;
using namespace Steinberg::Vst;

void Vst2Wrapper::setProgram (int32_t program)
{
	if (m_nProgramParam < 0 || program < 0 || program >= m_nPrograms)
		return;
	setParameter (m_nProgramParam,
	              m_pController->plainParamToNormalized (m_pIds[m_nProgramParam], program));
}

int32_t Vst2Wrapper::currentProgram () const
{
	if (m_nProgramParam < 0 || m_nPrograms < 1)
		return 0;
	const ParamValue plain = m_pController->normalizedParamToPlain (
	    m_pIds[m_nProgramParam], m_pValues[m_nProgramParam].load (std::memory_order_relaxed));
	return std::clamp (static_cast<int32_t> (std::lround (plain)), 0, m_nPrograms - 1);
}

bool Vst2Wrapper::programName (int32_t program, char* name)
{
	if (!name || program < 0 || program >= m_nPrograms)
		return false;
	String128 text {};
	if (m_pUnitInfo && m_nProgramList != kNoProgramListId)
	{
		if (m_pUnitInfo->getProgramName (m_nProgramList, program, text) != kResultOk)
			return false;
	}
	else
	{
		const ParamID id = m_pIds[m_nProgramParam];
		if (m_pController->getParamStringByValue (
		        id, m_pController->plainParamToNormalized (id, program), text) != kResultOk)
			return false;
	}
	copyText (name, text, kVstMaxProgNameLen);
	return true;
}

bool Vst2Wrapper::saveState (std::vector<char>& chunk)
{
	auto* stream = new MemoryStream;
	const bool ok = m_pComponent->getState (stream) == kResultOk;
	chunk.assign (stream->getData (), stream->getData () + stream->getSize ());
	stream->release ();
	return ok;
}

// Both sides follow the state: the component's engine and the controller's parameters.
bool Vst2Wrapper::loadState (const void* data, size_t size)
{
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

intptr_t Vst2Wrapper::getChunk (void** data)
{
	if (!data)
		return 0;
	*data = nullptr;
	// While resumed, values the host set on the main thread are in the state already (the
	// controller told the effect); while suspended, a block without audio hands them over.
	flushParameters ();
	if (!saveState (m_Chunk) || m_Chunk.empty ())
		return 0;
	*data = m_Chunk.data ();
	return static_cast<intptr_t> (m_Chunk.size ());
}

bool Vst2Wrapper::setChunk (const void* data, intptr_t size)
{
	if (!data || size <= 0)
		return false;
	flushParameters ();
	// The chunk's values replace whatever the host set before it.
	for (int32_t i = 0; i < m_nParams; ++i)
	{
		m_pToProcessor[i].store (false, std::memory_order_relaxed);
		m_pToController[i].store (false, std::memory_order_relaxed);
	}
	std::vector<char> before;
	const bool haveBefore = saveState (before);
	const bool ok = loadState (data, static_cast<size_t> (size));
	// A refused chunk may have been taken in part: the effect goes back to what it was.
	if (!ok && haveBefore)
		loadState (before.data (), before.size ());
	pullControllerValues ();
	if (ok)
		host (audioMasterUpdateDisplay);
	return ok;
}

} // namespace Ferrowind::Vst2

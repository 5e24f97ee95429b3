// The controller's editor entry points: forwarded to the editor side when the module gave one.

#include "host/Processor.h"
#include "host/UserSettings.h"

#include <cstring>

namespace Rave2RAV3 {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Ferrowind::Engine;

IPlugView* PLUGIN_API Processor::createView (FIDString name)
{
	return m_pEditorSide && m_pPlugIn ? m_pEditorSide->createView (name) : nullptr;
}

namespace {
// A text message that sets the live quality, for tools without an editor.
constexpr char kQualityMessage[] = "ferrowind-quality=";
} // namespace

bool Processor::chooseLiveQuality (SoundQuality quality)
{
	if (!writeLiveQuality (quality))
		return false;
	if (quality != m_eLiveQuality && componentHandler)
		componentHandler->restartComponent (kLatencyChanged);
	m_eLiveQuality = quality;
	return true;
}

tresult Processor::receiveText (const char8* text)
{
	if (text && std::strncmp (text, kQualityMessage, sizeof kQualityMessage - 1) == 0)
	{
		SoundQuality quality;
		if (!parseQuality (text + sizeof kQualityMessage - 1, quality))
			return kInvalidArgument;
		return chooseLiveQuality (quality) ? kResultOk : kResultFalse;
	}
	// The editor's 50 ms tick is also when a changed latency gets reported to the host.
	notifyLatencyIfChanged ();
	if (m_pEditorSide && m_pPlugIn && text)
		m_pEditorSide->receiveText (text);
	return kResultOk;
}

VSTGUI::CView* Processor::createCustomView (const char* name,
                                            const VSTGUI::UIAttributes& attributes,
                                            const VSTGUI::IUIDescription* description,
                                            VSTGUI::VST3Editor* editor)
{
	return m_pEditorSide ? m_pEditorSide->createCustomView (name, attributes, description, editor)
	                     : nullptr;
}

void Processor::didOpen (VSTGUI::VST3Editor* editor)
{
	if (m_pEditorSide)
		m_pEditorSide->didOpen (editor);
}

void Processor::willClose (VSTGUI::VST3Editor* editor)
{
	if (m_pEditorSide)
		m_pEditorSide->willClose (editor);
}

VSTGUI::IController* Processor::createSubController (const char* name,
                                                     const VSTGUI::IUIDescription* description,
                                                     VSTGUI::VST3Editor* editor)
{
	return m_pEditorSide ? m_pEditorSide->createSubController (name, description, editor) : nullptr;
}

} // namespace Rave2RAV3

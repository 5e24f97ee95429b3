// The editor: the effect's VST 3 view in the host's window, with the wrapper as its frame.

#include "vst2/Vst2Wrapper.h"

namespace Ferrowind::Vst2 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

#if SMTG_OS_WINDOWS
const FIDString kPlatformType = kPlatformTypeHWND;
#elif SMTG_OS_MACOS
const FIDString kPlatformType = kPlatformTypeNSView;
#else
// A Linux host hands its X window's ID as the pointer, as the VST 3 view expects it.
const FIDString kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

ERect toERect (const ViewRect& size)
{
	return {0, 0, static_cast<int16_t> (size.getHeight ()),
	        static_cast<int16_t> (size.getWidth ())};
}

} // namespace

intptr_t Vst2Wrapper::editorRect (ERect** rect)
{
	if (!rect || !(m_Effect.flags & effFlagsHasEditor))
		return 0;
	ViewRect size {};
	if (m_pView && m_pView->getSize (&size) == kResultOk)
		m_Rect = toERect (size);
	*rect = &m_Rect;
	return 1;
}

bool Vst2Wrapper::openEditor (void* parent)
{
	if (!parent)
		return false;
	closeEditor ();
	// The view shows the controller's values: let it hear of the host's first.
	syncController ();
	m_pView = m_pController->createView (ViewType::kEditor);
	if (!m_pView)
		return false;
	m_pView->setFrame (this);
	if (m_pView->isPlatformTypeSupported (kPlatformType) != kResultTrue ||
	    m_pView->attached (parent, kPlatformType) != kResultOk)
	{
		m_pView->setFrame (nullptr);
		m_pView->release ();
		m_pView = nullptr;
		return false;
	}
	ViewRect size {};
	if (m_pView->getSize (&size) == kResultOk)
		m_Rect = toERect (size);
	return true;
}

void Vst2Wrapper::closeEditor ()
{
	if (!m_pView)
		return;
	m_pView->removed ();
	m_pView->setFrame (nullptr);
	m_pView->release ();
	m_pView = nullptr;
}

// The host's idle is the editor's only turn on the main thread: values from the audio thread
// reach the controller, and the view's descriptors and timers are served.
void Vst2Wrapper::idleEditor ()
{
	syncController ();
#if SMTG_OS_LINUX
	m_RunLoop.idle ();
#endif
	updateLatency ();
}

// VST 2 key codes and modifiers are numbered as VST 3's.
bool Vst2Wrapper::editorKey (bool down, int32_t character, intptr_t key, float modifiers)
{
	if (!m_pView)
		return false;
	const auto c = static_cast<char16> (character);
	const auto code = static_cast<int16> (key);
	const auto mods = static_cast<int16> (modifiers);
	return (down ? m_pView->onKeyDown (c, code, mods) : m_pView->onKeyUp (c, code, mods)) ==
	       kResultTrue;
}

tresult PLUGIN_API Vst2Wrapper::resizeView (IPlugView* view, ViewRect* newSize)
{
	if (!view || view != m_pView || !newSize)
		return kInvalidArgument;
	if (!host (audioMasterSizeWindow, newSize->getWidth (), newSize->getHeight ()))
		return kResultFalse;
	m_Rect = toERect (*newSize);
	view->onSize (newSize);
	return kResultTrue;
}

} // namespace Ferrowind::Vst2

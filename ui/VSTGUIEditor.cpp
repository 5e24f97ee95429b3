/*
 * Carries a CFrame-based editor through the host's IPlugView lifetime: attached checks the
 * platform type, on Linux takes the host's run loop, opens the subclass's frame and starts the
 * timer; removed undoes these steps in reverse order. Each timer tick passes through TimerRelay to
 * the editor's notify and is followed by an immediate redraw. Keys, wheel and size requests from
 * the host are answered here, with the window held at the size in rect.
 */
#include "ui/VSTGUIEditor.h"

#include "ui/CFrame.h"
#include "ui/CPlatform.h"
#include "ui/CTextEdit.h"
#include "ui/CVSTGUITimer.h"

#include "pluginterfaces/gui/iplugview.h"

namespace VSTGUI {

namespace {
// The host's virtual key codes (VST 3 VirtualKeyCodes) that a text edit uses.
constexpr Steinberg::int16 kHostKeyBack = 1;
constexpr Steinberg::int16 kHostKeyReturn = 4;
constexpr Steinberg::int16 kHostKeyEscape = 6;
constexpr Steinberg::int16 kHostKeyEnter = 19;
} // namespace

VSTGUIEditor::VSTGUIEditor (Steinberg::Vst::EditController* controller, Steinberg::ViewRect* size)
: EditorView (controller, size), m_pTimer (std::make_unique<CVSTGUITimer> (&m_timerRelay, 100))
{}

CMessageResult VSTGUIEditor::TimerRelay::notify (CBaseObject* sender, const char* message)
{
	// The editor updates first, so the redraw shows this tick's values.
	CMessageResult result = m_pEditor->notify (sender, message);
	if (CFrame* frame = m_pEditor->getFrame (); frame && frame->getPlatformFrame ())
		frame->getPlatformFrame ()->redrawNow ();
	return result;
}

VSTGUIEditor::~VSTGUIEditor ()
{
	// The timer goes first, so no tick can reach an editor that is being torn down.
	m_pTimer.reset ();
	// A run loop that is still held because removed never came is released here.
	if (m_pRunLoopRef)
		m_pRunLoopRef->release ();
}

int32_t VSTGUIEditor::getKnobMode () const
{
	// Any host mode other than the two circular ones becomes linear.
	switch (Steinberg::Vst::EditController::getHostKnobMode ())
	{
		case Steinberg::Vst::kCircularMode: return kCircularMode;
		case Steinberg::Vst::kRelativCircularMode: return kRelativCircularMode;
		default: return kLinearMode;
	}
}

Steinberg::tresult PLUGIN_API VSTGUIEditor::isPlatformTypeSupported (Steinberg::FIDString type)
{
	return CPlatform::isPlatformTypeSupported (type) ? Steinberg::kResultTrue
	                                                 : Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API VSTGUIEditor::attached (void* parent, Steinberg::FIDString type)
{
	if (isPlatformTypeSupported (type) != Steinberg::kResultTrue)
		return Steinberg::kResultFalse;
#if SMTG_OS_LINUX
	// Asked once per attach; queryInterface hands over a reference, which m_pRunLoopRef keeps
	// until removed or the destructor releases it.
	if (plugFrame && !m_pRunLoopRef)
	{
		Steinberg::Linux::IRunLoop* runLoop = nullptr;
		if (plugFrame->queryInterface (Steinberg::Linux::IRunLoop::iid,
		                               reinterpret_cast<void**> (&runLoop)) ==
		        Steinberg::kResultTrue &&
		    runLoop)
		{
			m_pRunLoop = runLoop;
			m_pRunLoopRef = runLoop;
		}
	}
	// Without the host's run loop the window would never hear of an event or a tick.
	if (!m_pRunLoop)
		return Steinberg::kResultFalse;
#endif
	// The frame opens before the timer starts, so a failed open leaves the timer stopped and the
	// base view unattached.
	if (!open (parent, type))
		return Steinberg::kResultFalse;
	m_pTimer->start (m_pRunLoop);
	return EditorView::attached (parent, type);
}

Steinberg::tresult PLUGIN_API VSTGUIEditor::removed ()
{
	// Stopped before close, so no tick runs against a closing frame.
	m_pTimer->stop ();
	close ();
	if (m_pRunLoopRef)
	{
		m_pRunLoopRef->release ();
		// Both are cleared, so the next attached queries the host again.
		m_pRunLoopRef = nullptr;
		m_pRunLoop = nullptr;
	}
	return EditorView::removed ();
}

Steinberg::tresult PLUGIN_API VSTGUIEditor::onWheel (float distance)
{
	// The host sends wheel events without a position; they go to nothing in particular.
	return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API VSTGUIEditor::onKeyDown (Steinberg::char16 key,
                                                       Steinberg::int16 keyCode,
                                                       Steinberg::int16 modifiers)
{
	if (!m_pFrame)
		return Steinberg::kResultFalse;
	// Keys outside the four mapped codes pass on as virtual key 0 with only their character.
	int16_t virtualKey = 0;
	switch (keyCode)
	{
		case kHostKeyBack: virtualKey = CTextEdit::kVKeyBack; break;
		case kHostKeyReturn: virtualKey = CTextEdit::kVKeyReturn; break;
		case kHostKeyEnter: virtualKey = CTextEdit::kVKeyEnter; break;
		case kHostKeyEscape: virtualKey = CTextEdit::kVKeyEscape; break;
		default: break;
	}
	return m_pFrame->onKeyDown (key, virtualKey) ? Steinberg::kResultTrue : Steinberg::kResultFalse;
}

// The window has a fixed size: a host's other size is neither taken nor reported back.
Steinberg::tresult PLUGIN_API VSTGUIEditor::onSize (Steinberg::ViewRect* newSize)
{
	if (!newSize)
		return Steinberg::kInvalidArgument;
	// Only the same width and height count: with rect 400 by 300, a 400 by 300 rect at any
	// position gives true and a 500 by 300 one gives false.
	return newSize->getWidth () == rect.getWidth () && newSize->getHeight () == rect.getHeight ()
	           ? Steinberg::kResultTrue
	           : Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API VSTGUIEditor::checkSizeConstraint (Steinberg::ViewRect* newSize)
{
	if (!newSize)
		return Steinberg::kInvalidArgument;
	// The host's origin is kept and the size forced: (10, 10, 900, 900) with rect 400 by 300
	// becomes (10, 10, 410, 310).
	newSize->right = newSize->left + rect.getWidth ();
	newSize->bottom = newSize->top + rect.getHeight ();
	return Steinberg::kResultTrue;
}

} // namespace VSTGUI

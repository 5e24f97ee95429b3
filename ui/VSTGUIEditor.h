#pragma once

#include "ui/CBaseObject.h"
#include "ui/VSTGUIEditorInterface.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <memory>

namespace VSTGUI {

class CFrame;
class CVSTGUITimer;

// An IPlugView whose window is a CFrame: attaches to the host's window, forwards wheel
// and keys, and runs the editor timer on the host's run loop while attached.
class VSTGUIEditor : public Steinberg::Vst::EditorView,
                     public VSTGUIEditorInterface,
                     public CBaseObject
{
public:
	VSTGUIEditor (Steinberg::Vst::EditController* controller, Steinberg::ViewRect* size = nullptr);
	~VSTGUIEditor () override;

	// Creates the frame inside parent; false when it cannot.
	virtual bool open (void* parent, const char* platformType) = 0;
	virtual void close () = 0;

	CFrame* getFrame () const { return m_pFrame; }
	CVSTGUITimer* getTimer () const { return m_pTimer.get (); }
	// The host's run loop (Steinberg::Linux::IRunLoop*) while attached; null elsewhere.
	void* getRunLoop () const { return m_pRunLoop; }
	int32_t getKnobMode () const override;

	Steinberg::tresult PLUGIN_API isPlatformTypeSupported (Steinberg::FIDString type) override;
	Steinberg::tresult PLUGIN_API attached (void* parent, Steinberg::FIDString type) override;
	Steinberg::tresult PLUGIN_API removed () override;
	Steinberg::tresult PLUGIN_API onWheel (float distance) override;
	Steinberg::tresult PLUGIN_API onKeyDown (Steinberg::char16 key, Steinberg::int16 keyCode,
	                                         Steinberg::int16 modifiers) override;
	Steinberg::tresult PLUGIN_API onSize (Steinberg::ViewRect* newSize) override;
	Steinberg::tresult PLUGIN_API checkSizeConstraint (Steinberg::ViewRect* newSize) override;

protected:
	// Passes timer ticks to the editor, then lets the window paint.
	class TimerRelay : public CBaseObject
	{
	public:
		explicit TimerRelay (VSTGUIEditor* editor) : m_pEditor (editor) {}
		CMessageResult notify (CBaseObject* sender, const char* message) override;

	private:
		VSTGUIEditor* m_pEditor;
	};

	CFrame* m_pFrame {nullptr};
	TimerRelay m_timerRelay {this};
	std::unique_ptr<CVSTGUITimer> m_pTimer;
	void* m_pRunLoop {nullptr};
	Steinberg::FUnknown* m_pRunLoopRef {nullptr};
};

} // namespace VSTGUI

/*
 * Declares the recording component handler and the test edit controller. The handler keeps an
 * ordered list of calls for tests to inspect; the controller builds parameters from the table and
 * passes every editor callback to a CProcessorEditor over a CTestEngine.
 */
#pragma once

#include "CTestEngine.h"

#include "editor/CProcessorEditor.h"

#include "ui/VST3EditorDelegate.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <string>
#include <vector>

namespace Ferrowind::Editor {

// Records what the controller tells the host.
class CRecordingHandler : public Steinberg::Vst::IComponentHandler
{
public:
	// One host notification; value is 0 for begin and end.
	struct Call
	{
		char kind; // 'b' begin, 'p' perform, 'e' end
		Steinberg::Vst::ParamID id;
		double value;
	};
	// In call order, so tests can check that begin, perform and end come in sequence.
	std::vector<Call> calls;

	Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
	Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
	                                           Steinberg::Vst::ParamValue v) override;
	Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
	Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	// Fixed counts: the handler is not freed through reference counting.
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

	// Number of recorded calls of the given kind for the given parameter.
	int count (char kind, Steinberg::Vst::ParamID id) const;
};

// A controller with the amplifier's parameters (IDs, titles, ranges, list entries) whose
// editor side is the plug-in's own, over a CTestEngine.
class CTestController : public Steinberg::Vst::EditController, public VSTGUI::VST3EditorDelegate
{
public:
	explicit CTestController (const std::string& resourcesFolder);

	Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
	Steinberg::IPlugView* PLUGIN_API createView (Steinberg::FIDString name) override;
	Steinberg::tresult receiveText (const char* text) override;

	VSTGUI::CView* createCustomView (const char* name, const VSTGUI::UIAttributes& attributes,
	                                 const VSTGUI::IUIDescription* description,
	                                 VSTGUI::VST3Editor* editor) override;
	void didOpen (VSTGUI::VST3Editor* editor) override;
	void willClose (VSTGUI::VST3Editor* editor) override;
	VSTGUI::IController* createSubController (const char* name,
	                                          const VSTGUI::IUIDescription* description,
	                                          VSTGUI::VST3Editor* editor) override;

	// Must stay declared before m_editorSide, which receives its address at construction.
	CTestEngine m_engine;
	CProcessorEditor m_editorSide;
	// Every text passed to receiveText, in order.
	std::vector<std::string> m_texts;
};

} // namespace Ferrowind::Editor

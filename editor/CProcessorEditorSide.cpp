/*
 * Wires the Processor's editor calls to a CProcessorEditor. The adapter owns an engine view over
 * the Processor's plug-in and an editor built on that view, and each IEditorSide method forwards
 * unchanged. The Processor serves as both the edit controller and the editor delegate.
 */
#include "editor/CProcessorEditorSide.h"

#include "editor/CPlugInEditorEngine.h"
#include "editor/CProcessorEditor.h"

#include "host/Processor.h"

namespace Ferrowind::Editor {

using namespace Ferrowind::Engine;

namespace {

class CProcessorEditorSide : public Rave2RAV3::IEditorSide
{
public:
	// m_Engine is declared before m_Editor, so it is built first and its address is ready when the
	// editor stores it. Swapping the members would hand the editor an unbuilt engine.
	explicit CProcessorEditorSide (Rave2RAV3::Processor& processor)
	: m_Engine (processor.getPlugIn ()), m_Editor (&processor, &processor, &m_Engine)
	{}

	Steinberg::IPlugView* createView (Steinberg::FIDString name) override
	{
		return m_Editor.createView (name);
	}
	VSTGUI::CView* createCustomView (const char* name, const VSTGUI::UIAttributes& attributes,
	                                 const VSTGUI::IUIDescription* description,
	                                 VSTGUI::VST3Editor* editor) override
	{
		return m_Editor.createCustomView (name, attributes, description, editor);
	}
	VSTGUI::IController* createSubController (const char* name,
	                                          const VSTGUI::IUIDescription* description,
	                                          VSTGUI::VST3Editor* editor) override
	{
		return m_Editor.createSubController (name, description, editor);
	}
	void didOpen (VSTGUI::VST3Editor* editor) override { m_Editor.didOpen (editor); }
	void willClose (VSTGUI::VST3Editor* editor) override { m_Editor.willClose (editor); }
	// The editor's result code is dropped.
	void receiveText (const char* text) override { m_Editor.receiveText (text); }

private:
	// Holds the plug-in pointer as obtained at construction.
	CPlugInEditorEngine m_Engine;
	CProcessorEditor m_Editor;
};

} // namespace

// The side keeps pointers to processor, so the processor must outlive it.
std::unique_ptr<Rave2RAV3::IEditorSide> createProcessorEditorSide (Rave2RAV3::Processor& processor)
{
	return std::make_unique<CProcessorEditorSide> (processor);
}

} // namespace Ferrowind::Editor

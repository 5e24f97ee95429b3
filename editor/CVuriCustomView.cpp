/*
 * Lets an engine that draws its own editor use the host's window, talking to m_pPlugIn through
 * GuiMessageRecord messages. open asks the engine to open, pushes each parameter's current value,
 * and then sizes the host view from the size the engine reports. close sends the matching close
 * request. An empty, transparent CFrame marks the editor as open, and m_pFrame being non-null is
 * the open state that both methods test. Edits made in the engine return through the connector
 * overrides to the controller.
 */
#include "editor/CVuriCustomView.h"

#include "editor/CEditorEngine.h"

#include "ui/CFrame.h"

#ifdef _WIN32
#include "ui/win32/Win32Support.h"
#else
#include <dlfcn.h>
#endif

namespace Ferrowind::Editor {

using namespace Ferrowind::Engine;

namespace {
#ifdef _WIN32
void* moduleHandle () { return VSTGUI::moduleHandle (); }
#else
// Returns the load base of the shared object that contains this function, found through dladdr, or
// null when the lookup fails.
void* moduleHandle ()
{
	Dl_info info {};
	if (dladdr (reinterpret_cast<void*> (&moduleHandle), &info) == 0)
		return nullptr;
	return info.dli_fbase;
}
#endif
} // namespace

CVuriCustomView::CVuriCustomView (Steinberg::Vst::EditController* controller,
                                  Steinberg::ViewRect* size)
: VSTGUIEditor (controller, size)
{}

CVuriCustomView::~CVuriCustomView ()
{
	// An editor still open at destruction is closed, so the engine still gets its close message.
	if (m_pFrame)
		close ();
}

bool CVuriCustomView::open (void* parent, const char* platformType)
{
	// m_pPlugIn must be set before open, and a second open while a frame exists is refused.
	if (!m_pPlugIn || m_pFrame)
		return false;
	m_pParentWindow = parent;
	GuiMessageRecord open {};
	open.uMessage = kGuiOpenOwnEditor;
	open.hParentWindow = parent;
	open.pEditorView = this;
	open.pConnector = static_cast<CVSTParameterConnector*> (this);
	open.hModule = moduleHandle ();
	open.nPlatformType = 0;
	if (!m_pPlugIn->guiMessage (&open))
	{
		// No frame is created on refusal, so a later close sends no close message.
		m_pParentWindow = nullptr;
		return false;
	}
	// The frame only stands for the window; the engine draws into the host's window.
	m_pFrame = new VSTGUI::CFrame (VSTGUI::CRect (0, 0, 0, 0));
	m_pFrame->setTransparency (true);
	// Position i serves both as nParamIndex and as the ParamID asked of the controller.
	for (Steinberg::int32 i = 0; i < controller->getParameterCount (); ++i)
	{
		GuiMessageRecord changed {};
		changed.uMessage = kGuiParameterChanged;
		changed.nParamIndex = i;
		changed.dParamValue =
		    controller->getParamNormalized (static_cast<Steinberg::Vst::ParamID> (i));
		m_pPlugIn->guiMessage (&changed);
	}
	// The engine reports its size by filling nEditorWidth and nEditorHeight in the open record
	// during guiMessage.
	m_pFrame->setSize (open.nEditorWidth, open.nEditorHeight);
	Steinberg::ViewRect size (0, 0, open.nEditorWidth, open.nEditorHeight);
	rect = size;
	if (plugFrame)
		plugFrame->resizeView (this, &size);
	return true;
}

void CVuriCustomView::close ()
{
	// Only an editor the engine opened is told to close.
	if (m_pPlugIn && m_pFrame)
	{
		GuiMessageRecord message {};
		message.uMessage = kGuiCloseOwnEditor;
		message.hParentWindow = m_pParentWindow;
		message.hModule = moduleHandle ();
		m_pPlugIn->guiMessage (&message);
		m_pParentWindow = nullptr;
	}
	delete m_pFrame;
	m_pFrame = nullptr;
}

void CVuriCustomView::beginParameterEdit (uint32_t id)
{
	if (controller)
		controller->beginEdit (id);
}

void CVuriCustomView::endParameterEdit (uint32_t id)
{
	if (controller)
		controller->endEdit (id);
}

void CVuriCustomView::setParameterFromEditor (uint32_t id, float normalized)
{
	if (!controller)
		return;
	controller->setParamNormalized (id, normalized);
	// The controller's own value is set first, then performEdit passes the edit on toward the
	// host.
	controller->performEdit (id, normalized);
}

} // namespace Ferrowind::Editor

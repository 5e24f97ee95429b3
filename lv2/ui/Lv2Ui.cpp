/*
 * Connects the effect's editor to an LV2 host. create checks the host's features and opens the
 * editor view in the host's parent X11 window, asking the host to take the view's size. Port
 * events from the host become controller values. The editor's edits come back through the
 * IHostHooks overrides, are mapped to ports by the parameter table, and are written between touch
 * grab and release. The destructor undoes open in reverse order.
 */
#include "lv2/ui/Lv2Ui.h"

#include "lv2/Lv2Ports.h"

#include <X11/Xlib.h>

#include <cstring>

namespace Ferrowind::Lv2 {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Bridge::Role;

namespace {

const void* feature (const LV2_Feature* const* features, const char* uri)
{
	// Linear scan of the host's null-terminated feature list; a null list or a missing feature
	// gives null.
	for (; features && *features; ++features)
		if (std::strcmp ((*features)->URI, uri) == 0)
			return (*features)->data;
	return nullptr;
}

// The newest child of `parent`: the window the editor made in it.
unsigned long childWindow (unsigned long parent)
{
	Display* display = XOpenDisplay (nullptr);
	if (!display)
		return 0;
	Window root = 0, up = 0, child = 0;
	Window* children = nullptr;
	unsigned int count = 0;
	// XQueryTree lists children bottom to top, so the last entry is the topmost; an empty parent
	// gives 0.
	if (XQueryTree (display, parent, &root, &up, &children, &count) && count > 0)
		child = children[count - 1];
	if (children)
		XFree (children);
	XCloseDisplay (display);
	return child;
}

} // namespace

Lv2Ui* Lv2Ui::create (IPluginFactory* factory, const TUID classId, LV2UI_Write_Function write,
                      LV2UI_Controller controller, LV2UI_Widget* widget,
                      const LV2_Feature* const* features)
{
	void* parent = const_cast<void*> (feature (features, LV2_UI__parent));
	// The parent window and the write function are required; resize and touch stay null when the
	// host lacks them.
	if (!parent || !write)
		return nullptr;
	std::unique_ptr<Lv2Ui> self (new Lv2Ui);
	self->m_pWrite = write;
	self->m_pController = controller;
	self->m_pResize = static_cast<const LV2UI_Resize*> (feature (features, LV2_UI__resize));
	self->m_pTouch = static_cast<const LV2UI_Touch*> (feature (features, LV2_UI__touch));
	self->m_pBridge =
	    Bridge::EffectBridge::create (factory, classId, kFirstParameterPort, self.get ());
	// On failure the unique_ptr deletes the partial UI, and its destructor skips a view that is
	// still null.
	if (!self->m_pBridge || !self->open (parent))
		return nullptr;
	if (widget)
		*widget = reinterpret_cast<LV2UI_Widget> (self->m_Window);
	return self.release ();
}

Lv2Ui::~Lv2Ui ()
{
	if (!m_pView)
		return;
	m_pView->removed ();
	m_pView->setFrame (nullptr);
	m_pView->release ();
}

bool Lv2Ui::open (void* parent)
{
	m_pView = m_pBridge->controller ()->createView (ViewType::kEditor);
	if (!m_pView)
		return false;
	m_pView->setFrame (m_pBridge.get ());
	if (m_pView->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue ||
	    m_pView->attached (parent, kPlatformTypeX11EmbedWindowID) != kResultOk)
	{
		// Undoes setFrame and drops the createView reference, so the destructor finds no view.
		m_pView->setFrame (nullptr);
		m_pView->release ();
		m_pView = nullptr;
		return false;
	}
	m_Window = childWindow (reinterpret_cast<unsigned long> (parent));
	// The editor has one size; the host's window takes it.
	ViewRect size {};
	if (m_pResize && m_pView->getSize (&size) == kResultOk)
		m_pResize->ui_resize (m_pResize->handle, size.getWidth (), size.getHeight ());
	return true;
}

void Lv2Ui::portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
	// Only float control values (format 0) of the right size are taken; other event types are
	// ignored.
	if (format != 0 || size != sizeof (float) || !buffer)
		return;
	const int32_t index = m_pBridge->table ().indexOfPort (static_cast<int32_t> (port));
	if (index < 0)
		return;
	const Bridge::Parameter& p = m_pBridge->table ()[index];
	// One portValue serves both directions because 1 - x is its own inverse: an enabled port value
	// of 1 gives plain bypass 0.
	const double plain = portValue (p, *static_cast<const float*> (buffer));
	// The editor's copy of the effect only shows: its controller takes the value, nothing else.
	m_pBridge->controller ()->setParamNormalized (
	    p.id, m_pBridge->controller ()->plainParamToNormalized (p.id, plain));
	m_pBridge->pullControllerValues ();
}

int Lv2Ui::idle ()
{
#if SMTG_OS_LINUX
	m_pBridge->runLoop ().idle ();
#endif
	// Zero tells the host the UI is still open.
	return 0;
}

void Lv2Ui::touch (int index, bool grabbed)
{
	const Bridge::Parameter& p = m_pBridge->table ()[index];
	if (m_pTouch && p.port >= 0 && p.isInput ())
		m_pTouch->touch (m_pTouch->handle, static_cast<uint32_t> (p.port), grabbed);
}

void Lv2Ui::beginEdit (int index) { touch (index, true); }

void Lv2Ui::performEdit (int index, double normalized)
{
	const Bridge::Parameter& p = m_pBridge->table ()[index];
	if (p.port < 0 || !p.isInput ())
		return;
	// Normalized becomes plain through the controller, then the port's form; for bypass, plain 1
	// is written as port value 0.
	const auto value = static_cast<float> (
	    portValue (p, m_pBridge->controller ()->normalizedParamToPlain (p.id, normalized)));
	m_pWrite (m_pController, static_cast<uint32_t> (p.port), sizeof value, 0, &value);
}

void Lv2Ui::endEdit (int index) { touch (index, false); }

bool Lv2Ui::resizeView (int width, int height)
{
	return m_pResize && m_pResize->ui_resize (m_pResize->handle, width, height) == 0;
}

const LV2UI_Idle_Interface Lv2Ui::kIdleInterface = {
    [] (LV2UI_Handle ui) { return static_cast<Lv2Ui*> (ui)->idle (); }};

} // namespace Ferrowind::Lv2

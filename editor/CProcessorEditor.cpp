/*
 * Builds the plug-in's editor and the custom views its UI description names. createView either
 * hands the window to an engine that draws its own editor or builds a VST3EditorEx. That editor
 * calls back createCustomView and createSubController for the views it meets. didOpen, willClose
 * and receiveText pass open, close, rebuild and timer events to the engine. All engine traffic
 * shares the m_GuiMessage record, and views this code cannot build are described in it and
 * requested from the engine.
 */
#include "editor/CProcessorEditor.h"

#include "editor/CCustomViewNames.h"
#include "editor/CKickButtonEx.h"
#include "editor/CPadControllerEx.h"
#include "editor/CTextEditEx.h"
#include "editor/CTextLabelEx.h"
#include "editor/CVuMeterEx.h"
#include "editor/CVuriCustomView.h"
#include "editor/CXYPadEx.h"
#include "editor/VST3EditorEx.h"

#include "engine/ParameterIds.h"
#include "engine/PlugInOptions.h"

#include "ui/CModuleResources.h"
#include "ui/IUIDescription.h"
#include "ui/UIAttributes.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cstring>

namespace Ferrowind::Editor {

using namespace Ferrowind::Engine;

using namespace VSTGUI;

namespace {

// The detector's step rate in steps per second, one step per meter drawing.
constexpr float kMeterRate = 20;

// attr returns a reference to this for absent attributes, so it must outlive every caller; a local
// empty string would dangle.
const std::string kEmpty;

const std::string& attr (const UIAttributes& a, const char* name)
{
	const std::string* v = a.getAttributeValue (name);
	return v ? *v : kEmpty;
}

CRect rectOf (const UIAttributes& a)
{
	// An absent origin or size passes a null pointer to parsePair.
	auto origin = CCustomViewNames::parsePair (a.getAttributeValue ("origin"));
	auto size = CCustomViewNames::parsePair (a.getAttributeValue ("size"));
	return CRect (CPoint (origin.a, origin.b), CPoint (size.a, size.b));
}

int32_t integerOf (const UIAttributes& a, const char* name)
{
	int32_t v = 0;
	// An attribute that getIntegerAttribute rejects reads as 0.
	return a.getIntegerAttribute (name, v) ? v : 0;
}

} // namespace

Steinberg::IPlugView* createFerrowindEditor (Steinberg::Vst::EditController* controller,
                                             VST3EditorDelegate* delegate, CEditorEngine* engine,
                                             int32_t knobMode, const std::string& resourcesFolder)
{
	auto* editor = new VST3EditorEx (controller, resourcesFolder, delegate);
	editor->m_nKnobMode = knobMode;
	editor->setPlugIn (engine);
	return editor;
}

CProcessorEditor::CProcessorEditor (Steinberg::Vst::EditController* controller,
                                    VST3EditorDelegate* delegate, CEditorEngine* engine,
                                    std::string resourcesFolder)
: m_pController (controller), m_pDelegate (delegate), m_pPlugIn (engine),
  m_resourcesFolder (resourcesFolder.empty () ? moduleResourcesFolder ()
                                              : std::move (resourcesFolder))
{}

Steinberg::IPlugView* CProcessorEditor::createView (Steinberg::FIDString name)
{
	// Only the view named "editor" is served, and only when the engine reports an editor.
	if (!m_pPlugIn || !name || std::strcmp (name, "editor") != 0 || !m_pPlugIn->hasEditor ())
		return nullptr;
	// The engine answers by setting bHasOwnEditor in this local record. It starts false, so an
	// engine that ignores the query gets the described editor.
	GuiMessageRecord query {};
	query.uMessage = kGuiQueryOwnEditor;
	query.bHasOwnEditor = false;
	m_pPlugIn->guiMessage (&query);
	if (query.bHasOwnEditor)
	{
		// The engine-drawn view starts at 100 by 100.
		Steinberg::ViewRect rect (0, 0, 100, 100);
		auto* view = new CVuriCustomView (m_pController, &rect);
		view->m_pPlugIn = m_pPlugIn;
		return view;
	}
	// Knob mode is read from the engine option each time a view is created.
	return createFerrowindEditor (m_pController, m_pDelegate, m_pPlugIn,
	                              m_pPlugIn->getOption (kOptionKnobMode), m_resourcesFolder);
}

// Clears pointers and texts that an earlier view request may have left, so open and close messages
// carry no stale view name or listener.
void CProcessorEditor::resetOpenFields ()
{
	m_GuiMessage.pEditorView = nullptr;
	m_GuiMessage.pControlListener = nullptr;
	m_GuiMessage.bHasOwnEditor = false;
	m_GuiMessage.pszViewName = "";
	m_GuiMessage.pszSpare = "";
}

void CProcessorEditor::didOpen (VST3Editor* editor)
{
	if (!m_pPlugIn || !editor)
		return;
	resetOpenFields ();
	m_GuiMessage.uMessage = kGuiEditorOpened;
	m_pPlugIn->guiMessage (&m_GuiMessage);
}

void CProcessorEditor::willClose (VST3Editor* editor)
{
	if (!m_pPlugIn)
		return;
	resetOpenFields ();
	m_GuiMessage.uMessage = kGuiEditorClosing;
	m_pPlugIn->guiMessage (&m_GuiMessage);
}

Steinberg::tresult CProcessorEditor::receiveText (const char* text)
{
	if (!m_pPlugIn || !text)
		return Steinberg::kResultOk;
	// Timer ticks reuse the record as it stands; only the message code changes.
	if (std::strcmp (text, "VSTGUITimerPing") == 0)
	{
		m_GuiMessage.uMessage = kGuiTimerTick;
		m_pPlugIn->guiMessage (&m_GuiMessage);
	}
	else if (std::strcmp (text, "RecreateView") == 0)
	{
		// A view rebuild is reported to the engine as a fresh open.
		resetOpenFields ();
		m_GuiMessage.uMessage = kGuiEditorOpened;
		m_pPlugIn->guiMessage (&m_GuiMessage);
	}
	// Null or unknown texts are answered with kResultOk as well.
	return Steinberg::kResultOk;
}

CView* CProcessorEditor::createCustomView (const char* cname, const UIAttributes& a,
                                           const IUIDescription* d, VST3Editor* editor)
{
	if (!m_pPlugIn || !cname || !d)
		return nullptr;
	std::string name = cname;
	if (name.empty ())
		return nullptr;

	// Views without a control-tag get tag -1 and no listener.
	const std::string& tagName = attr (a, "control-tag");
	int32_t tag = tagName.empty () ? -1 : d->getTagForName (tagName);
	IControlListener* listener = tagName.empty () ? nullptr : d->getControlListener (tagName);

	// kickMode gives a mode only for kick-button names. Such a button also needs origin, size and
	// a bitmap.
	if (auto mode = CCustomViewNames::kickMode (name))
	{
		if (!a.hasAttribute ("origin") || !a.hasAttribute ("size") || attr (a, "bitmap").empty ())
			return nullptr;
		CPoint offset;
		// The offset is parsed only when the attribute holds a comma; otherwise it stays at 0, 0.
		if (attr (a, "background-offset").find (',') != std::string::npos)
		{
			auto o = CCustomViewNames::parsePair (a.getAttributeValue ("background-offset"));
			offset = CPoint (o.a, o.b);
		}
		auto* kick = new CKickButtonEx (rectOf (a), listener, tag,
		                                d->getBitmapFile (attr (a, "bitmap") + ".png"), offset);
		kick->m_nKickMode = *mode;
		return kick;
	}
	if (name == "TrackPad" || name == "Joystick")
	{
		if (!a.hasAttribute ("origin") || !a.hasAttribute ("size"))
			return nullptr;
		auto* pad = new CXYPadEx (rectOf (a));
		// Any name other than TrackPad, that is Joystick, makes a joystick pad.
		pad->m_bJoystick = name != "TrackPad";
		// A colour stays white when its attribute is empty.
		auto colorOf = [&] (const char* attribute) {
			CColor c = kWhiteCColor;
			const std::string& n = attr (a, attribute);
			if (!n.empty ())
				d->getColor (n, c);
			return c;
		};
		pad->setBackColor (colorOf ("back-color"));
		pad->setFrameColor (colorOf ("frame-color"));
		pad->setFontColor (colorOf ("font-color"));
		pad->setFrameWidth (integerOf (a, "frame-width"));
		pad->setRoundRectRadius (integerOf (a, "round-rect-radius"));
		int32_t style = pad->getStyle ();
		// Each style flag is set or cleared explicitly, so only the exact text "true" turns it on.
		style = attr (a, "style-round-rect") == "true" ? (style | CParamDisplay::kRoundRectStyle)
		                                               : (style & ~CParamDisplay::kRoundRectStyle);
		style = attr (a, "style-no-frame") == "true" ? (style | CParamDisplay::kNoFrame)
		                                             : (style & ~CParamDisplay::kNoFrame);
		pad->setStyle (style);
		return pad;
	}
	if (name == "UnitsEdit" || name == "UnitsLabel")
	{
		// The tag doubles as a position in the engine's control list. A tag with no record there
		// builds no units view, and the engine is not asked.
		CEditorControl record;
		if (tag < 0 || !m_pPlugIn->getControl (tag, record))
			return nullptr;
		if (!a.hasAttribute ("origin") || !a.hasAttribute ("size"))
			return nullptr;
		const std::string& bitmapName = attr (a, "bitmap");
		// Without a bitmap the view has no background image.
		SharedBitmap bitmap =
		    bitmapName.empty () ? nullptr : d->getBitmapFile (bitmapName + ".png");
		if (name == "UnitsEdit")
		{
			auto* edit = new CTextEditEx (rectOf (a), listener, tag, attr (a, "title"), bitmap, 0);
			edit->setUnits (record.units);
			return edit;
		}
		auto* label = new CTextLabelEx (rectOf (a), attr (a, "title"), bitmap, 0);
		// The label takes its tag and listener after construction because its constructor has no
		// such parameters.
		label->setTag (tag);
		label->setListener (listener);
		label->setUnits (record.units);
		return label;
	}
	// This is a substring match, so the inverted and other variants count as analog too. A failed
	// build falls through, and in the end the name goes to the engine.
	if (name.find ("AnalogMeterView") != std::string::npos)
	{
		if (CView* meter = createMeter (name, a, d, true,
		                                name.find ("InvertedAnalogMeterView") != std::string::npos))
			return meter;
	}
	// The LED meters match exact names only.
	if (name == "InvertedMeterView" || name == "MeterView")
	{
		if (CView* meter = createMeter (name, a, d, false, name == "InvertedMeterView"))
			return meter;
	}
	// Names not handled here, and builds that failed, are requested from the engine.
	return askEngine (name, a, d);
}

CView* CProcessorEditor::createMeter (const std::string& name, const UIAttributes& a,
                                      const IUIDescription* d, bool analog, bool inverted)
{
	// All five attributes are required; without any of them no meter is built here.
	for (const char* required : {"size", "origin", "bitmap", "off-bitmap", "num-led"})
		if (!a.hasAttribute (required))
			return nullptr;
	// A LED or sub-image count from the user-editable description, used as a divisor.
	int32_t leds = integerOf (a, "num-led");
	if (leds < 1 || leds > CCustomViewNames::kLargestImage)
		return nullptr;
	auto* meter = new CVuMeterEx (rectOf (a), d->getBitmapFile (attr (a, "bitmap") + ".png"),
	                              d->getBitmapFile (attr (a, "off-bitmap") + ".png"), leds,
	                              inverted, analog, CVuMeter::kVertical);
	const std::string& tagName = attr (a, "control-tag");
	if (!tagName.empty ())
	{
		meter->setTag (d->getTagForName (tagName));
		meter->setListener (d->getControlListener (tagName));
	}
	if (analog)
	{
		double height, zero;
		// analogGeometry decides from the name whether the image height and zero point are set;
		// otherwise the meter keeps its defaults.
		if (CCustomViewNames::analogGeometry (name, height, zero))
		{
			meter->m_dImageHeight = height;
			meter->m_dZeroPoint = zero;
		}
		double count = 0;
		// The count is read again as a double for the analog image count, with the same bounds.
		if (a.getDoubleAttribute ("num-led", count) && count >= 1 &&
		    count <= CCustomViewNames::kLargestImage)
			meter->m_dImageCount = count;
	}
	// Each control whose name equals the control-tag text sets up the detector, so the last match
	// wins. Example: if controls 3 and 7 are both named "Out", control 7's times, mode and log
	// flag apply. Analog meters skip controls without a meter variable. The analog time constant
	// is used for every meter, LED ones included.
	for (int32_t i = 0; i < m_pPlugIn->getControlCount (); ++i)
	{
		CEditorControl record;
		if (!m_pPlugIn->getControl (i, record) || record.name != tagName)
			continue;
		if (analog && !record.bHasMeterVar)
			continue;
		meter->m_Detector.setUpDetector (kMeterRate, record.fMeterAttackMs, record.fMeterReleaseMs,
		                                 true, record.uMeterMode, record.bMeterLog);
	}
	return meter;
}

// Fills the shared record with what the description says about the view and lets the engine build
// it. The engine's return value is taken as the view pointer, and zero means no view.
CView* CProcessorEditor::askEngine (const std::string& name, const UIAttributes& a,
                                    const IUIDescription* d)
{
	GuiMessageRecord& m = m_GuiMessage;
	m.uMessage = kGuiCreateCustomView;
	m.pszViewName = name.c_str ();
	m.pszSpare = "";
	m.pEditorView = nullptr;
	m.hParentWindow = nullptr;
	m.pControlListener = nullptr;
	m.pSpare = nullptr;
	m.hModule = nullptr;
	m.bHasOwnEditor = false;
	m.nEditorWidth = 0;
	m.nEditorHeight = 0;
	const std::string& tagName = attr (a, "control-tag");
	if (!tagName.empty ())
	{
		m.nTag = d->getTagForName (tagName);
		m.pControlListener = d->getControlListener (tagName);
	}
	CRect r = rectOf (a);
	// Coordinates are truncated to whole pixels.
	m.nLeft = static_cast<int32_t> (r.left);
	m.nTop = static_cast<int32_t> (r.top);
	m.nBottom = static_cast<int32_t> (r.bottom);
	m.nRight = static_cast<int32_t> (r.right);
	auto offset = CCustomViewNames::parsePair (a.getAttributeValue ("background-offset"));
	m.nBackOffsetX = offset.a;
	m.nBackOffsetY = offset.b;
	// Absent bitmap attributes give empty file names rather than null pointers.
	auto fileOf = [&] (const char* attribute) {
		const std::string* v = a.getAttributeValue (attribute);
		return v ? *v + ".png" : std::string ();
	};
	std::string bitmap = fileOf ("bitmap");
	std::string handle = fileOf ("handle-bitmap");
	// An off-bitmap is passed only when there is no handle bitmap.
	std::string off = handle.empty () ? fileOf ("off-bitmap") : std::string ();
	// bitmap, handle and off are locals of this call, so the engine must copy these texts before
	// it returns.
	m.pszBitmapFile = bitmap.c_str ();
	m.pszHandleBitmapFile = handle.c_str ();
	m.pszOffBitmapFile = off.c_str ();
	// Points into the attribute's stored string, or into kEmpty when the attribute is absent.
	m.pszOrientation = attr (a, "orientation").c_str ();
	// Gives null when the attribute is absent. Otherwise it points to a member slot holding the
	// description's colour, or white when getColor fails, and member storage keeps the pointer
	// valid after the call.
	auto color = [&] (const char* attribute, GuiColor& storage) -> GuiColor* {
		storage = GuiColor {255, 255, 255, 255};
		const std::string& n = attr (a, attribute);
		if (n.empty ())
			return nullptr;
		CColor c;
		if (d->getColor (n, c))
			storage = GuiColor {c.red, c.green, c.blue, c.alpha};
		return &storage;
	};
	m.pBackColor = color ("back-color", m_backColor);
	m.pFrameColor = color ("frame-color", m_frameColor);
	m.pFontColor = color ("font-color", m_fontColor);
	m.nFrameWidth = integerOf (a, "frame-width");
	m.nRoundRectRadius = integerOf (a, "round-rect-radius");
	m.nHeightOfOneImage = integerOf (a, "height-of-one-image");
	m.nSubPixmaps = integerOf (a, "sub-pixmaps");
	m.bStyleNoFrame = attr (a, "style-no-frame") == "true";
	m.bStyleRoundRect = attr (a, "style-round-rect") == "true";
	auto* view = reinterpret_cast<CView*> (m_pPlugIn->guiMessage (&m));
	// The texts live only for this call.
	m.pszViewName = "";
	m.pszBitmapFile = m.pszHandleBitmapFile = m.pszOffBitmapFile = m.pszOrientation = "";
	return view;
}

IController* CProcessorEditor::createSubController (const char* cname,
                                                    const IUIDescription* description,
                                                    VST3Editor* editor)
{
	// A sub-controller needs the editor to reach its edit controller.
	if (!m_pPlugIn || !cname || !editor)
		return nullptr;
	std::string name = cname;
	Steinberg::Vst::EditController* controller = editor->getController ();
	// VectorJoystick binds the fixed joystick X and Y parameters with the library's plain
	// PadController.
	if (name == "VectorJoystick")
		return new PadController (editor, controller,
		                          controller->getParameterObject (Ferrowind::ParamId::kJoystickX),
		                          controller->getParameterObject (Ferrowind::ParamId::kJoystickY));
	// Other pad names map through padIds to an X and Y parameter pair; unknown names get no
	// sub-controller.
	if (auto ids = CCustomViewNames::padIds (name))
		return new CPadControllerEx (
		    editor, controller,
		    controller->getParameterObject (static_cast<Steinberg::Vst::ParamID> (ids->x)),
		    controller->getParameterObject (static_cast<Steinberg::Vst::ParamID> (ids->y)));
	return nullptr;
}

} // namespace Ferrowind::Editor

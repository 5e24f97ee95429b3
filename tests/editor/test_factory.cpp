// The custom-view factory, sub-controllers, messages to the engine and edits.
#include "CEditorFixture.h"

#include "editor/CCustomViewNames.h"
#include "editor/CKickButtonEx.h"
#include "editor/CPadControllerEx.h"
#include "editor/CTextLabelEx.h"
#include "editor/CVuMeterEx.h"
#include "editor/CXYPadEx.h"
#include "engine/ParameterIds.h"

#include "ui/CAnimKnob.h"
#include "ui/COptionMenu.h"
#include "ui/CPlatform.h"
#include "ui/CVSTGUITimer.h"
#include "ui/UIAttributes.h"
#include "ui/UIDescription.h"

#include "public.sdk/source/vst/vstparameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

using namespace Ferrowind::Engine;

using namespace Ferrowind::Editor;

using namespace VSTGUI;

namespace {

// Builds attributes from literal key/value pairs, set in the order given.
UIAttributes attributes (std::initializer_list<std::pair<const char*, const char*>> list)
{
	UIAttributes a;
	for (const auto& [k, v] : list)
		a.setAttribute (k, v);
	return a;
}

// A 17×85 vertical LED meter at (7, 0) with 20 LEDs; the default tag InL resolves to 51.
UIAttributes meterAttributes (const char* tag = "InL")
{
	return attributes ({{"origin", "7, 0"},
	                    {"size", "17, 85"},
	                    {"bitmap", "vuledon"},
	                    {"off-bitmap", "vuledoff"},
	                    {"num-led", "20"},
	                    {"control-tag", tag}});
}

// Parses vuri.uidesc once so tag, colour and bitmap names resolve; create owns whatever the editor
// side builds, or holds null.
struct FactoryFixture : CEditorFixture
{
	FactoryFixture () : description (FERROWIND_UI_RESOURCES_DIR, "vuri.uidesc")
	{
		description.parse ();
	}
	std::unique_ptr<CView> create (const char* name, const UIAttributes& a)
	{
		return std::unique_ptr<CView> (
		    controller->m_editorSide.createCustomView (name, a, &description, nullptr));
	}
	UIDescription description;
};

} // namespace

TEST (CustomViewNames, PairsAreTwoIntegersAroundTheFirstComma)
{
	// Whitespace around each number is ignored and only the first comma splits: "12" has no comma
	// and gives {0, 0}, "x,9" gives {0, 9}, and "4, 5, 6" gives {4, 5}.
	const std::string texts[] = {"20 ,15", "  7,  -3", "12", "4, 5, 6", "x,9"};
	const CCustomViewNames::Pair expected[] = {{20, 15}, {7, -3}, {0, 0}, {4, 5}, {0, 9}};
	for (size_t i = 0; i < std::size (texts); ++i)
	{
		auto p = CCustomViewNames::parsePair (&texts[i]);
		EXPECT_EQ (p.a, expected[i].a) << texts[i];
		EXPECT_EQ (p.b, expected[i].b) << texts[i];
	}
	auto none = CCustomViewNames::parsePair (nullptr);
	EXPECT_EQ (none.a, 0);
	EXPECT_EQ (none.b, 0);
}

TEST (CustomViewNames, MarkersOfMetersAndPads)
{
	double h = 0, z = 0;
	EXPECT_TRUE (CCustomViewNames::analogGeometry ("InvertedAnalogMeterView_H30_Z10", h, z));
	EXPECT_EQ (h, 30);
	EXPECT_EQ (z, 10);
	EXPECT_TRUE (CCustomViewNames::analogGeometry ("AnalogMeterView_H65_Z52", h, z));
	EXPECT_EQ (h, 65);
	EXPECT_EQ (z, 52);
	EXPECT_FALSE (CCustomViewNames::analogGeometry ("AnalogMeterView", h, z));

	struct PadCase
	{
		const char* name;
		bool found;
		int x, y;
	};
	// Pad ids need an X marker followed by a Y marker, and only the Joystick and TrackPad prefixes
	// count.
	const PadCase pads[] = {{"Joystick_X5_Y9", true, 5, 9},  {"Joystick_Y9_X5", false, 0, 0},
	                        {"Joystick_X5", false, 0, 0},    {"TrackPad_X3_Y4", true, 3, 4},
	                        {"TrackPad_Y4_X3", false, 0, 0}, {"Pad_X1_Y2", false, 0, 0}};
	for (const auto& c : pads)
	{
		auto ids = CCustomViewNames::padIds (c.name);
		ASSERT_EQ (ids.has_value (), c.found) << c.name;
		if (c.found)
		{
			EXPECT_EQ (ids->x, c.x);
			EXPECT_EQ (ids->y, c.y);
		}
	}
	// No suffix or U gives mode 1, D gives 2 and DU gives 0; the match is case-sensitive.
	EXPECT_EQ (CCustomViewNames::kickMode ("VuriKickButton"), 1);
	EXPECT_EQ (CCustomViewNames::kickMode ("VuriKickButtonU"), 1);
	EXPECT_EQ (CCustomViewNames::kickMode ("VuriKickButtonD"), 2);
	EXPECT_EQ (CCustomViewNames::kickMode ("VuriKickButtonDU"), 0);
	EXPECT_FALSE (CCustomViewNames::kickMode ("vurikickbutton").has_value ());
}

TEST (CustomViewFactory, MeterNamesBuildMetersWithTheirRecordsDetector)
{
	FactoryFixture f;
	struct Case
	{
		const char* name;
		bool analog, inverted;
		double height, zero;
	};
	// AnalogMeterView anywhere in the name (MyAnalog… too) makes the meter analog, and Inverted in
	// the name makes it inverted; without markers the geometry is 65 high with the zero point at
	// 52.
	const Case cases[] = {{"MeterView", false, false, 65, 52},
	                      {"InvertedMeterView", false, true, 65, 52},
	                      {"InvertedAnalogMeterView_H30_Z10", true, true, 30, 10},
	                      {"MyAnalogMeterView_H30_Z10", true, false, 30, 10},
	                      {"AnalogMeterView", true, false, 65, 52}};
	for (const auto& c : cases)
	{
		auto view = f.create (c.name, meterAttributes ());
		auto* meter = dynamic_cast<CVuMeterEx*> (view.get ());
		ASSERT_NE (meter, nullptr) << c.name;
		EXPECT_EQ (meter->m_bAnalog, c.analog) << c.name;
		EXPECT_EQ (meter->m_bInverted, c.inverted) << c.name;
		EXPECT_EQ (meter->m_dImageHeight, c.height) << c.name;
		EXPECT_EQ (meter->m_dZeroPoint, c.zero) << c.name;
		// Analog meters take their image count from num-led (20); the other meters use 80.
		EXPECT_EQ (meter->m_dImageCount, c.analog ? 20 : 80) << c.name;
		EXPECT_EQ (meter->getTag (), 51);
		// Origin (7, 0) plus size 17×85 gives the rect (7, 0, 24, 85).
		EXPECT_EQ (meter->getViewSize (), CRect (7, 0, 24, 85));
		EXPECT_EQ (meter->getStyle (), CVuMeter::kVertical);
		// The detector is configured from the engine record of the meter's tag.
		EXPECT_EQ (meter->m_Detector.m_fRate, 20.f);
		EXPECT_TRUE (meter->m_Detector.m_bAnalogTC);
		EXPECT_FLOAT_EQ (meter->m_Detector.m_fReleaseMs, 200.f);
	}
	// No record of that name: the detector keeps its defaults.
	auto view = f.create ("MeterView", meterAttributes ("OutX"));
	auto* meter = dynamic_cast<CVuMeterEx*> (view.get ());
	ASSERT_NE (meter, nullptr);
	EXPECT_EQ (meter->m_Detector.m_fRate, 44100.f);
	EXPECT_EQ (meter->m_Detector.m_fAttackCoef, 0.f);
}

// The description file is user-editable: a number in a view name or attribute that the meter
// cannot draw with leaves its default (or, for the LED count, builds no meter), and whatever
// was built draws without a fault.
TEST (CustomViewFactory, MeterNumbersOutOfRangeKeepTheDefaults)
{
	FactoryFixture f;
	// Each name carries one bad number: a height of 0.5, 0, -3, NaN, infinity, 1e300, nothing or
	// with a unit suffix, or a zero point that is NaN, negative or 1e30.
	const char* names[] = {
	    "AnalogMeterView_H0.5_Z10", "AnalogMeterView_H0_Z10",    "AnalogMeterView_H-3_Z10",
	    "AnalogMeterView_Hnan_Z10", "AnalogMeterView_Hinf_Z10",  "AnalogMeterView_H1e300_Z10",
	    "AnalogMeterView_H_Z10",    "AnalogMeterView_H30px_Z10", "AnalogMeterView_H30_Znan",
	    "AnalogMeterView_H30_Z-1",  "AnalogMeterView_H30_Z1e30", "InvertedAnalogMeterView_H0.2_Z0"};
	// An offscreen context the size of the meter, reused for every draw.
	auto offscreen = CPlatform::createOffscreen (17, 85);
	for (const char* name : names)
	{
		// A rejected name must leave h unwritten, so -1 survives.
		double h = -1, z = -1;
		EXPECT_FALSE (CCustomViewNames::analogGeometry (name, h, z)) << name;
		EXPECT_EQ (h, -1) << name;
		auto view = f.create (name, meterAttributes ());
		auto* meter = dynamic_cast<CVuMeterEx*> (view.get ());
		ASSERT_NE (meter, nullptr) << name;
		EXPECT_EQ (meter->m_dImageHeight, 65) << name;
		EXPECT_EQ (meter->m_dZeroPoint, 52) << name;
		// Drawing at the low, middle and top values must not fault with the default geometry.
		for (float v : {0.f, 0.5f, 1.f})
		{
			meter->setValue (v);
			meter->draw (&offscreen->getContext ());
		}
	}
	double h = 0, z = 0;
	// Fractional heights and a zero point of 0 are valid.
	EXPECT_TRUE (CCustomViewNames::analogGeometry ("AnalogMeterView_H30.5_Z0", h, z));
	EXPECT_EQ (h, 30.5);
	EXPECT_EQ (z, 0);

	// The LED count divides the strip; the analog meter also counts its sub-images with it.
	for (const char* leds : {"0", "-4", "0.5", "nan", "inf", "1e12", "many"})
	{
		UIAttributes a = meterAttributes ();
		a.setAttribute ("num-led", leds);
		// Zero, negative, fractional, NaN, infinite, oversized and non-numeric LED counts all
		// build nothing, for digital and analog names alike.
		EXPECT_EQ (f.create ("MeterView", a), nullptr) << leds;
		EXPECT_EQ (f.create ("AnalogMeterView_H30_Z10", a), nullptr) << leds;
	}
	// Geometry set directly is checked again when drawn.
	auto view = f.create ("AnalogMeterView", meterAttributes ());
	auto* meter = dynamic_cast<CVuMeterEx*> (view.get ());
	ASSERT_NE (meter, nullptr);
	// Fields set by hand skip the factory's checks; each row holds one bad value (height 0.5,
	// count 0, zero point NaN, height 1e300), and inverted flips on each pass so both directions
	// get drawn.
	const double geometries[][3] = {{0.5, 80, 52}, {65, 0, 52}, {65, 80, NAN}, {1e300, 80, 52}};
	for (const auto& g : geometries)
	{
		meter->m_dImageHeight = g[0];
		meter->m_dImageCount = g[1];
		meter->m_dZeroPoint = g[2];
		meter->m_bInverted = !meter->m_bInverted;
		meter->setValue (0.7f);
		meter->draw (&offscreen->getContext ());
	}
}

TEST (CustomViewFactory, UnknownOrIncompleteNamesGoToTheEngine)
{
	FactoryFixture f;
	auto& engine = f.controller->m_engine;
	UIAttributes noOff = meterAttributes ();
	noOff.removeAttribute ("off-bitmap");
	// A lower-case name is not a meter name, and a meter without off-bitmap is incomplete; both
	// are offered to the engine, and no view comes back.
	EXPECT_EQ (f.create ("meterview", meterAttributes ()), nullptr);
	EXPECT_EQ (f.create ("MeterView", noOff), nullptr);
	EXPECT_EQ (f.create ("AnalogMeterView_H3_Z1", noOff), nullptr);
	// An empty name is not passed on, so only three names reach the engine.
	EXPECT_EQ (f.create ("", meterAttributes ()), nullptr);
	ASSERT_EQ (engine.m_customViewNames.size (), 3u);
	EXPECT_EQ (engine.m_customViewNames[0], "meterview");
	EXPECT_EQ (engine.m_customViewNames[1], "MeterView");
	EXPECT_EQ (engine.m_customViewNames[2], "AnalogMeterView_H3_Z1");
	for (uint32_t code : engine.m_messages)
		EXPECT_EQ (code, kGuiCreateCustomView);
	// Without an engine nothing is built and nothing asked.
	f.controller->m_editorSide.setEngine (nullptr);
	EXPECT_EQ (f.create ("MeterView", meterAttributes ()), nullptr);
	EXPECT_EQ (engine.m_messages.size (), 3u);
}

TEST (CustomViewFactory, EngineReceivesTheViewsAttributes)
{
	FactoryFixture f;
	GuiMessageRecord seen {};
	std::string view, bitmap, handle, off, orientation;
	GuiColor back {}, font {};
	bool hasFrame = true;
	// Copies every string and colour the record points to while the call runs, so they can be
	// checked after create returns.
	f.controller->m_engine.m_answer = [&] (GuiMessageRecord& r) -> intptr_t {
		seen = r;
		view = r.pszViewName;
		bitmap = r.pszBitmapFile;
		handle = r.pszHandleBitmapFile;
		off = r.pszOffBitmapFile;
		orientation = r.pszOrientation;
		back = *r.pBackColor;
		font = *r.pFontColor;
		hasFrame = r.pFrameColor != nullptr;
		return 0;
	};
	f.create ("Gizmo", attributes ({{"origin", "10, 20"},
	                                {"size", "30, 40"},
	                                {"control-tag", "Cab"},
	                                {"bitmap", "knob"},
	                                {"handle-bitmap", "hand"},
	                                {"off-bitmap", "dark"},
	                                {"orientation", "vertical"},
	                                {"back-color", "Brown"},
	                                {"font-color", "NoSuchColour"},
	                                {"background-offset", "3, 4"},
	                                {"frame-width", "2"},
	                                {"sub-pixmaps", "80"},
	                                {"style-no-frame", "true"},
	                                {"style-round-rect", "True"}}));
	EXPECT_EQ (seen.uMessage, kGuiCreateCustomView);
	EXPECT_EQ (view, "Gizmo");
	// Cab resolves to tag 25.
	EXPECT_EQ (seen.nTag, 25);
	EXPECT_EQ (seen.nLeft, 10);
	EXPECT_EQ (seen.nTop, 20);
	// Bottom is top + height = 60 and right is left + width = 40.
	EXPECT_EQ (seen.nBottom, 60);
	EXPECT_EQ (seen.nRight, 40);
	EXPECT_EQ (seen.nBackOffsetX, 3);
	EXPECT_EQ (seen.nBackOffsetY, 4);
	// Bitmap names gain ".png", but the off bitmap comes through empty even though it was given.
	EXPECT_EQ (bitmap, "knob.png");
	EXPECT_EQ (handle, "hand.png");
	EXPECT_EQ (off, "");
	EXPECT_EQ (orientation, "vertical");
	// Brown resolves through the description to 8e601c.
	EXPECT_EQ (back.r, 0x8e);
	EXPECT_EQ (back.g, 0x60);
	EXPECT_EQ (back.b, 0x1c);
	EXPECT_EQ (font.r, 255); // unknown colour stays opaque white
	// With no frame-color attribute, no frame colour is passed.
	EXPECT_FALSE (hasFrame);
	EXPECT_EQ (seen.nFrameWidth, 2);
	// Sub-pixmaps pass through, but the image height stays 0.
	EXPECT_EQ (seen.nSubPixmaps, 80);
	EXPECT_EQ (seen.nHeightOfOneImage, 0);
	// Style flags accept "true" but not "True".
	EXPECT_TRUE (seen.bStyleNoFrame);
	EXPECT_FALSE (seen.bStyleRoundRect);
}

TEST (CustomViewFactory, ButtonsPadsAndUnitsViews)
{
	FactoryFixture f;
	// Each kick-button name builds a CKickButtonEx with the mode its suffix selects.
	const std::pair<const char*, int32_t> kicks[] = {{"VuriKickButton", 1},
	                                                 {"VuriKickButtonU", 1},
	                                                 {"VuriKickButtonD", 2},
	                                                 {"VuriKickButtonDU", 0}};
	for (const auto& [name, mode] : kicks)
	{
		auto view = f.create (name, attributes ({{"origin", "1, 2"},
		                                         {"size", "42, 42"},
		                                         {"bitmap", "medtoggleswitch"},
		                                         {"control-tag", "Gain"},
		                                         {"background-offset", "0, 42"}}));
		auto* kick = dynamic_cast<CKickButtonEx*> (view.get ());
		ASSERT_NE (kick, nullptr) << name;
		EXPECT_EQ (kick->m_nKickMode, mode) << name;
		// Gain resolves to tag 0; the background offset and the 84-pixel-high medtoggleswitch
		// bitmap both come through.
		EXPECT_EQ (kick->getTag (), 0);
		EXPECT_EQ (kick->getBackOffset (), CPoint (0, 42));
		ASSERT_NE (kick->getDrawBackground (), nullptr);
		EXPECT_EQ (kick->getDrawBackground ()->getHeight (), 84);
	}
	// Plain pad names build XY pads, and only Joystick sets the joystick flag.
	for (const char* name : {"TrackPad", "Joystick"})
	{
		auto view = f.create (name, attributes ({{"origin", "0, 0"},
		                                         {"size", "100, 100"},
		                                         {"back-color", "Navy"},
		                                         {"round-rect-radius", "12"},
		                                         {"style-round-rect", "true"}}));
		auto* pad = dynamic_cast<CXYPadEx*> (view.get ());
		ASSERT_NE (pad, nullptr) << name;
		EXPECT_EQ (pad->m_bJoystick, std::string (name) == "Joystick");
		// Navy resolves to 13 1c 57; with no frame-color the frame stays white, and the round-rect
		// style and radius come through without the no-frame style.
		EXPECT_EQ (pad->getBackColor (), CColor (0x13, 0x1c, 0x57));
		EXPECT_EQ (pad->getFrameColor (), kWhiteCColor);
		EXPECT_EQ (pad->getRoundRectRadius (), 12);
		EXPECT_TRUE (pad->getStyle () & CParamDisplay::kRoundRectStyle);
		EXPECT_FALSE (pad->getStyle () & CParamDisplay::kNoFrame);
	}
	auto label = f.create (
	    "UnitsLabel",
	    attributes (
	        {{"origin", "0, 0"}, {"size", "60, 16"}, {"title", "x"}, {"control-tag", "TS Freq"}}));
	auto* units = dynamic_cast<CTextLabelEx*> (label.get ());
	ASSERT_NE (units, nullptr);
	// The units come from the engine record of TS Freq (tag 13).
	EXPECT_EQ (units->getUnits (), "Hz");
	EXPECT_EQ (units->getTag (), 13);
	// A tag without an engine record gets no view.
	EXPECT_EQ (f.create ("UnitsEdit", attributes ({{"origin", "0, 0"},
	                                               {"size", "60, 16"},
	                                               {"control-tag", "JOYSTICK_X"}})),
	           nullptr);
}

TEST (SubControllers, PadControllersBindTheNamedParameters)
{
	CEditorFixture f;
	Steinberg::IPlugView* view = f.controller->createView ("editor");
	auto* editor = dynamic_cast<VST3EditorEx*> (view);
	ASSERT_NE (editor, nullptr);
	auto& side = f.controller->m_editorSide;
	struct Case
	{
		const char* name;
		bool created;
		Steinberg::Vst::ParamID x, y;
	};
	const Case cases[] = {
	    {"VectorJoystick", true, Ferrowind::ParamId::kJoystickX, Ferrowind::ParamId::kJoystickY},
	    {"Joystick_X5_Y9", true, 5, 9},
	    {"TrackPad_X3_Y4", true, 3, 4},
	    {"Joystick_Y9_X5", false, 0, 0},
	    {"Joystick_X5", false, 0, 0},
	    {"Other", false, 0, 0}};
	for (const auto& c : cases)
	{
		// Each sub-controller is destroyed at the end of its iteration, before the view it was
		// created for is released.
		std::unique_ptr<IController> sub (side.createSubController (c.name, nullptr, editor));
		auto* pad = dynamic_cast<PadController*> (sub.get ());
		// VectorJoystick binds the dedicated joystick parameters through a plain PadController,
		// and the _X_Y names build a CPadControllerEx with their own ids; a wrong order, a missing
		// Y or any other name builds nothing.
		ASSERT_EQ (pad != nullptr, c.created) << c.name;
		if (!pad)
			continue;
		EXPECT_EQ (dynamic_cast<CPadControllerEx*> (pad) != nullptr,
		           std::string (c.name) != "VectorJoystick");
		ASSERT_NE (pad->getXParameter (), nullptr) << c.name;
		ASSERT_NE (pad->getYParameter (), nullptr) << c.name;
		EXPECT_EQ (pad->getXParameter ()->getInfo ().id, c.x);
		EXPECT_EQ (pad->getYParameter ()->getInfo ().id, c.y);
	}
	view->release ();
}

TEST (EditorMessages, OpenTickRecreateAndClose)
{
	CEditorFixture f;
	auto& engine = f.controller->m_engine;
	Steinberg::IPlugView* view = f.controller->createView ("editor");
	auto* editor = dynamic_cast<VST3EditorEx*> (view);
	ASSERT_NE (editor, nullptr);
	EXPECT_EQ (editor->getTimer ()->getFireTime (), 50u);
	EXPECT_EQ (editor->m_Controls.size (), 55u);
	// Opened with no parent window; the logs are then cleared so that only the steps below are
	// recorded.
	ASSERT_TRUE (editor->open (nullptr, nullptr));
	engine.m_messages.clear ();
	f.controller->m_texts.clear ();

	// Calling notify directly stands for one timer fire, with no run loop needed.
	editor->notify (editor->getTimer (), CVSTGUITimer::kMsgTimer);
	// exchangeView only requests a rebuild and the next tick carries it out after its own ping, so
	// RecreateView is logged last and nothing is pending afterwards.
	editor->exchangeView ("Editor");
	editor->notify (editor->getTimer (), CVSTGUITimer::kMsgTimer);
	EXPECT_FALSE (editor->isRecreateViewPending ());
	const std::vector<std::string> texts {"VSTGUITimerPing", "VSTGUITimerPing", "RecreateView"};
	EXPECT_EQ (f.controller->m_texts, texts);
	// The rebuilt window asks for its panel again (code 3) between the tick and the re-open.
	std::vector<uint32_t> codes;
	for (uint32_t c : engine.m_messages)
		if (c != kGuiCreateCustomView)
			codes.push_back (c);
	EXPECT_EQ (codes, (std::vector<uint32_t> {kGuiTimerTick, kGuiTimerTick, kGuiEditorOpened}));
	// After the rebuild, the shared message record holds no view name.
	EXPECT_EQ (f.controller->m_editorSide.m_GuiMessage.pszViewName, std::string ());

	editor->close ();
	EXPECT_EQ (engine.m_messages.back (), kGuiEditorClosing);
	view->release ();
}

TEST (EditorMessages, CreateViewAsksForAnEngineDrawnEditorFirst)
{
	CEditorFixture f;
	auto& engine = f.controller->m_engine;
	Steinberg::IPlugView* view = f.controller->createView ("editor");
	ASSERT_NE (view, nullptr);
	// The first message createView sends asks the engine whether it draws its own editor.
	EXPECT_EQ (engine.m_messages.front (), kGuiQueryOwnEditor);
	view->release ();
	engine.m_bHasEditor = false;
	// An engine without an editor gets no view.
	EXPECT_EQ (f.controller->createView ("editor"), nullptr);
	engine.m_bHasEditor = true;
	engine.m_answer = [] (GuiMessageRecord& r) -> intptr_t {
		if (r.uMessage == kGuiQueryOwnEditor)
			r.bHasOwnEditor = true;
		return 0;
	};
	view = f.controller->createView ("editor");
	// An engine that answers yes gets a plain VSTGUIEditor instead of a VST3EditorEx.
	EXPECT_EQ (dynamic_cast<VST3EditorEx*> (view), nullptr);
	EXPECT_NE (dynamic_cast<VSTGUIEditor*> (view), nullptr);
	view->release ();
}

TEST (EditorKnobMode, FollowsTheEngineOptionOrTheHost)
{
	CEditorFixture f;
	Steinberg::IPlugView* view = f.controller->createView ("editor");
	auto* editor = dynamic_cast<VST3EditorEx*> (view);
	ASSERT_NE (editor, nullptr);
	// Own modes 0, 1 and 2 map directly, and 9 falls back to linear.
	const std::pair<int32_t, int32_t> own[] = {
	    {0, kCircularMode}, {1, kRelativCircularMode}, {2, kLinearMode}, {9, kLinearMode}};
	for (const auto& [mode, expected] : own)
	{
		editor->m_nKnobMode = mode;
		EXPECT_EQ (editor->getKnobMode (), expected) << mode;
	}
	// Mode 3 defers to the knob mode the host sets on the controller.
	editor->m_nKnobMode = 3;
	const std::pair<Steinberg::Vst::KnobMode, int32_t> host[] = {
	    {Steinberg::Vst::kCircularMode, kCircularMode},
	    {Steinberg::Vst::kRelativCircularMode, kRelativCircularMode},
	    {Steinberg::Vst::kLinearMode, kLinearMode}};
	for (const auto& [mode, expected] : host)
	{
		f.controller->setKnobMode (mode);
		EXPECT_EQ (editor->getKnobMode (), expected);
	}
	f.controller->setKnobMode (Steinberg::Vst::kCircularMode);
	view->release ();
}

TEST (EditorEdits, KnobAndMenuEditsReachTheHostAndLinkedControlsFollow)
{
	CEditorFixture f;
	auto& engine = f.controller->m_engine;
	// Changing Gain also moves TSModel (uId 102, list position 36) to its last entry.
	engine.m_linked = {{102, 14.f}, {999, 1.f}};
	Steinberg::IPlugView* view = f.controller->createView ("editor");
	auto* editor = dynamic_cast<VST3EditorEx*> (view);
	ASSERT_NE (editor, nullptr);
	ASSERT_TRUE (editor->open (nullptr, nullptr));

	auto gain = findControl<CAnimKnob> (editor->getFrame (), 0);
	ASSERT_NE (gain.view, nullptr);
	// One full edit gesture (begin, change, end), as a mouse drag would send it.
	gain.view->beginEdit ();
	gain.view->setValue (0.75f);
	gain.view->valueChanged ();
	gain.view->endEdit ();
	EXPECT_EQ (f.handler.count ('b', 0), 1);
	EXPECT_EQ (f.handler.count ('p', 0), 1);
	EXPECT_EQ (f.handler.count ('e', 0), 1);
	EXPECT_DOUBLE_EQ (f.controller->getParamNormalized (0), 0.75);
	// The engine is asked for linked controls once, for position 0, and its answer for uId 102 is
	// performed on position 36.
	ASSERT_EQ (engine.m_linkQueries.size (), 1u);
	EXPECT_EQ (engine.m_linkQueries[0], 0u);
	EXPECT_EQ (f.handler.count ('p', 36), 1);
	EXPECT_DOUBLE_EQ (f.controller->getParamNormalized (36), 1.0);

	// Cleared so that the Cab change moves nothing else.
	engine.m_linked.clear ();
	auto cab = findControl<COptionMenu> (editor->getFrame (), 25);
	ASSERT_NE (cab.view, nullptr);
	// Choosing the last entry gives normalised 1.0 and plain value 11, and triggers another link
	// query, this time for 25.
	cab.view->selectEntry (cab.view->getNbEntries () - 1);
	EXPECT_DOUBLE_EQ (f.controller->getParamNormalized (25), 1.0);
	EXPECT_EQ (
	    f.controller->getParameterObject (25)->toPlain (f.controller->getParamNormalized (25)), 11);
	EXPECT_EQ (engine.m_linkQueries.back (), 25u);

	// A host change moves the knob on the next tick.
	f.controller->setParamNormalized (0, 0.25);
	// A host-side change reaches the knob only on the editor's next tick.
	editor->notify (editor->getTimer (), CVSTGUITimer::kMsgTimer);
	EXPECT_FLOAT_EQ (gain.view->getValue (), 0.25f);
	editor->close ();
	view->release ();
}

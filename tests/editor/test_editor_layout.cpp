// The window built from the real description, headless, checked against the layout.
#include "CEditorFixture.h"
#include "CFontCacheRelease.h"

#include "editor/CVuMeterEx.h"

#include "ui/CAnimKnob.h"
#include "ui/COnOffButton.h"
#include "ui/COptionMenu.h"
#include "ui/CPlatform.h"
#include "ui/CSlider.h"
#include "ui/CTextLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Ferrowind::Editor;

using namespace VSTGUI;

namespace {

// Registered at static initialisation so the font caches are freed once, after every test has run.
const auto* const kFontCacheRelease = ::testing::AddGlobalTestEnvironment (new CFontCacheRelease);

// Creates the editor view and opens it with no parent window, so the frame is built without a
// display; closes before releasing.
struct HeadlessEditor
{
	explicit HeadlessEditor (CTestController* controller)
	: view (controller->createView ("editor")), editor (dynamic_cast<VST3EditorEx*> (view))
	{
		if (editor)
			editor->open (nullptr, nullptr);
	}
	~HeadlessEditor ()
	{
		if (editor)
			editor->close ();
		if (view)
			view->release ();
	}
	HeadlessEditor (const HeadlessEditor&) = delete;
	HeadlessEditor& operator= (const HeadlessEditor&) = delete;
	CFrame* frame () const { return editor ? editor->getFrame () : nullptr; }

	Steinberg::IPlugView* view;
	VST3EditorEx* editor;
};

} // namespace

TEST (EditorLayout, WindowHasTheFixedSizeAndLinearKnobs)
{
	CEditorFixture f;
	HeadlessEditor e (f.controller);
	ASSERT_NE (e.editor, nullptr);
	ASSERT_NE (e.frame (), nullptr);
	EXPECT_EQ (e.frame ()->getViewSize (), CRect (0, 0, 855, 325));
	Steinberg::ViewRect r;
	e.view->getSize (&r);
	EXPECT_EQ (r.getWidth (), 855);
	EXPECT_EQ (r.getHeight (), 325);
	EXPECT_EQ (e.view->canResize (), Steinberg::kResultFalse);
	EXPECT_EQ (e.editor->getKnobMode (), kLinearMode);
	// Only the name "editor" yields a view.
	EXPECT_EQ (f.controller->createView ("other"), nullptr);
}

TEST (EditorLayout, ControlsSitWhereTheLayoutPutsThem)
{
	CEditorFixture f;
	HeadlessEditor e (f.controller);
	ASSERT_NE (e.frame (), nullptr);

	// Knob top-left corners: panel (20, 15) + group + knob origin.
	struct KnobCase
	{
		int tag;
		double x, y;
	};
	// Top-left corner = panel origin + group offset + knob offset, e.g. tag 0 gives (20 + 130 +
	// 16, 15 + 60 + 22) = (166, 97), as checked after the loop; tag 35 has other knob offsets.
	const KnobCase knobs[] = {
	    {0, 20 + 130 + 16, 15 + 60 + 22},   {23, 20 + 250 + 16, 15 + 60 + 22},
	    {32, 20 + 345 + 16, 15 + 60 + 22},  {22, 20 + 440 + 16, 15 + 60 + 22},
	    {12, 20 + 630 + 16, 15 + 60 + 22},  {48, 20 + 575 + 16, 15 + 100 + 22},
	    {26, 20 + 440 + 16, 15 + 160 + 22}, {34, 20 + 525 + 16, 15 + 160 + 22},
	    {35, 20 + 610 + 15, 15 + 160 + 20}, {39, 20 + 30 + 16, 15 + 160 + 22}};
	EXPECT_EQ (findViews<CAnimKnob> (e.frame ()).size (), 10u);
	for (const auto& k : knobs)
	{
		auto found = findControl<CAnimKnob> (e.frame (), k.tag);
		ASSERT_NE (found.view, nullptr) << k.tag;
		EXPECT_EQ (found.rect, CRect (k.x, k.y, k.x + 42, k.y + 42)) << k.tag;
		// Each knob strip holds 80 frames of 42 pixels height.
		EXPECT_EQ (found.view->getNumSubPixmaps (), 80);
		EXPECT_EQ (found.view->getHeightOfOneImage (), 42);
	}
	EXPECT_EQ (findControl<CAnimKnob> (e.frame (), 0).rect.getTopLeft (), CPoint (166, 97));

	// Meters: LED variant, 20 LEDs in 17 x 85, the detector of the meter records.
	struct MeterCase
	{
		int tag;
		double x;
	};
	const MeterCase meters[] = {
	    {51, 20 + 30 + 7}, {53, 20 + 75 + 7}, {52, 20 + 715 + 4}, {54, 20 + 755 + 7}};
	for (const auto& m : meters)
	{
		auto found = findControl<CVuMeterEx> (e.frame (), m.tag);
		ASSERT_NE (found.view, nullptr) << m.tag;
		EXPECT_EQ (found.rect, CRect (m.x, 65, m.x + 17, 150)) << m.tag;
		EXPECT_FALSE (found.view->m_bAnalog);
		EXPECT_FALSE (found.view->m_bInverted);
		EXPECT_EQ (found.view->getNbLed (), 20);
		EXPECT_FLOAT_EQ (found.view->getDecreaseStepValue (), 0.1f);
		EXPECT_EQ (found.view->m_Detector.m_uMode, 2u);
		EXPECT_TRUE (found.view->m_Detector.m_bLogDisplay);
		// The release divisor 4 is 20 times the attack divisor 0.2, in line with the 200 ms and 10
		// ms set in CTestEngine.
		EXPECT_NEAR (found.view->m_Detector.m_fAttackCoef, std::exp (-1.0023934841156006 / 0.2),
		             1e-6);
		EXPECT_NEAR (found.view->m_Detector.m_fReleaseCoef, std::exp (-1.0023934841156006 / 4),
		             1e-6);
	}
	EXPECT_EQ (findControl<CVuMeterEx> (e.frame (), 51).rect.getTopLeft (), CPoint (57, 65));

	// Option menus carry their parameter's list.
	struct MenuCase
	{
		int tag;
		int entries;
		const char* last;
		double x, y;
	};
	// Entry count and last entry come from the parameter's comma list; positions are relative to
	// the panel at (20, 15).
	const MenuCase menus[] = {{43, 7, "LG", 135, 130},       {25, 12, "S1x8", 265, 155},
	                          {44, 4, "R122MKII", 265, 175}, {45, 3, "Dist2", 265, 195},
	                          {46, 3, "OffR", 265, 215},     {49, 2, "GRF", 265, 235},
	                          {50, 2, "Session2", 265, 255}, {36, 15, "HiFi_Symmetric", 150, 185}};
	EXPECT_EQ (findViews<COptionMenu> (e.frame ()).size (), 8u);
	for (const auto& m : menus)
	{
		auto found = findControl<COptionMenu> (e.frame (), m.tag);
		ASSERT_NE (found.view, nullptr) << m.tag;
		EXPECT_EQ (found.view->getNbEntries (), m.entries) << m.tag;
		EXPECT_EQ (found.view->getEntry (m.entries - 1), m.last);
		EXPECT_EQ (found.rect.getTopLeft (), CPoint (20 + m.x, 15 + m.y));
	}

	// Switches and sliders.
	const int switchTags[] = {37, 38, 40, 41, 47};
	for (int tag : switchTags)
		EXPECT_NE (findControl<COnOffButton> (e.frame (), tag).view, nullptr) << tag;
	auto trim = findControl<CSlider> (e.frame (), 24);
	ASSERT_NE (trim.view, nullptr);
	// Slider at (80, 100) to (92, 143), 12 by 43 pixels.
	EXPECT_EQ (trim.rect, CRect (20 + 30 + 30, 15 + 70 + 15, 20 + 30 + 30 + 12, 15 + 70 + 15 + 43));
	EXPECT_NE (findControl<CSlider> (e.frame (), 33).view, nullptr);

	// The brand label uses the description's font.
	bool brand = false;
	// Checked only when a label with this text exists; the flag below fails the test otherwise.
	for (auto& label : findViews<CTextLabel> (e.frame ()))
		if (label.view->getText () == "Kestrune")
		{
			brand = true;
			EXPECT_EQ (label.view->getFont ().getName (), "Verdana");
			EXPECT_EQ (label.view->getFont ().getSize (), 14);
			EXPECT_EQ (label.rect.getTopLeft (), CPoint (20 + 575, 15 + 255));
		}
	EXPECT_TRUE (brand);
}

TEST (EditorLayout, PanelNameGoesToTheEngineAndBecomesAPlainContainer)
{
	CEditorFixture f;
	HeadlessEditor e (f.controller);
	ASSERT_NE (e.frame (), nullptr);
	const auto& names = f.controller->m_engine.m_customViewNames;
	// The description asks the engine for exactly one custom view.
	ASSERT_EQ (names.size (), 1u);
	EXPECT_EQ (names[0], "AmpControls");
	ASSERT_EQ (e.frame ()->getNbViews (), 1u);
	auto* window = dynamic_cast<CViewContainer*> (e.frame ()->getView (0));
	ASSERT_NE (window, nullptr);
	ASSERT_EQ (window->getNbViews (), 1u);
	auto* panel = dynamic_cast<CViewContainer*> (window->getView (0));
	ASSERT_NE (panel, nullptr);
	// The panel is 815 by 295 inside the 855 by 325 window.
	EXPECT_EQ (panel->getViewSize (), CRect (20, 15, 835, 310));
	// The instance's colour applies over the template's black.
	EXPECT_EQ (panel->getBackgroundColor (), kGreyCColor);
	ASSERT_NE (panel->getDrawBackground (), nullptr);
	EXPECT_EQ (panel->getDrawBackground ()->getWidth (), 818);
}

TEST (EditorLayout, DrawsTheWholeWindowOffscreen)
{
	CEditorFixture f;
	HeadlessEditor e (f.controller);
	ASSERT_NE (e.frame (), nullptr);
	auto offscreen = CPlatform::createOffscreen (855, 325);
	// The whole frame is drawn into a memory surface the window's size, with no window needed.
	e.frame ()->drawRect (&offscreen->getContext (), e.frame ()->getViewSize ());
	// Window background at the corner, panel artwork inside.
	EXPECT_EQ (offscreen->getPixel (2, 2) & 0xffffff, 0x7f7f7fu);
	EXPECT_NE (offscreen->getPixel (400, 30) & 0xffffff, 0x7f7f7fu);
	// The image goes to the working directory for inspection; nothing reads it back.
	offscreen->writePNG ("editor_offscreen.png");
}

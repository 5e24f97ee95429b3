// Standard controls: film-strip knob, slider, switch and option menu.
#include "ui/CAnimKnob.h"
#include "ui/CFrame.h"
#include "ui/COnOffButton.h"
#include "ui/COptionMenu.h"
#include "ui/COptionMenuOverlay.h"
#include "ui/CPlatform.h"
#include "ui/CSlider.h"
#include "ui/CTextLabel.h"
#include "ui/IControlListener.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include "tests/editor/support/CFontCacheRelease.h"
#endif

#include <algorithm>
#include <cmath>
#include <vector>

using namespace VSTGUI;

#ifndef _WIN32
// The labels draw text: the font caches go at the end, for the leak checker.
const auto* const kFontCacheRelease = ::testing::AddGlobalTestEnvironment (new CFontCacheRelease);
#endif

namespace {

// Records every value a control reports, in order, and counts begin and end edit calls, so a test
// can check that one gesture gives exactly one begin and one end.
struct Recorder : IControlListener
{
	std::vector<float> values;
	int begins {0}, ends {0};
	void valueChanged (CControl* c) override { values.push_back (c->getValue ()); }
	void controlBeginEdit (CControl*) override { ++begins; }
	void controlEndEdit (CControl*) override { ++ends; }
};

// Installed on the frame in the drag test, so the knob reads vertical mouse movement in
// kLinearMode.
struct LinearEditor : VSTGUIEditorInterface
{
	int32_t getKnobMode () const override { return kLinearMode; }
};

} // namespace

TEST (AnimKnob, FrameIndexFollowsTheNormalizedValue)
{
	CAnimKnob knob (CRect (0, 0, 42, 42), nullptr, 0, nullptr, 80, 42);
	// 0.0126 and 0.0127 straddle the first frame boundary: 0.0126 × 79 × 42 = 41.8 floors to 41,
	// under one 42-pixel frame, so index 0, while 0.0127 gives 42.1, floored to 42, so index 1.
	for (float v : {0.f, 0.3f, 0.5f, 0.999f, 1.f, 0.0126f, 0.0127f})
	{
		knob.setValue (v);
		// The expected index scales the value over the 79 steps between first and last frame, in
		// strip pixels, then divides by the frame height: 0.3 gives 995.4, floored to 995, and 995
		// / 42 = 23.7, so frame 23.
		EXPECT_EQ (knob.getFrameIndex (), static_cast<int> (std::floor (v * 79.0 * 42) / 42)) << v;
	}
	// With the range 1 to 2, the value 2 is the top and shows the last frame, 79; an inverse
	// bitmap reads the strip backwards, so the same value shows frame 0.
	knob.setMin (1);
	knob.setMax (2);
	knob.setValue (2);
	EXPECT_EQ (knob.getFrameIndex (), 79);
	knob.setInverseBitmap (true);
	EXPECT_EQ (knob.getFrameIndex (), 0);
}

// Strip sizes come from a user-editable description: a frame under a pixel high, or a strip
// too long to count, shows the first frame instead of dividing by zero or overflowing.
TEST (AnimKnob, FramesUnderAPixelShowTheFirstFrame)
{
	const struct
	{
		int32_t subPixmaps;
		// Beside the cases named above, the list has zero, negative and NaN heights and a strip
		// with no frames; each must show frame 0 at the bottom, middle and top of the range.
		CCoord height;
	} strips[] = {{80, 0.5}, {80, 0.0}, {80, -3}, {80, NAN}, {80, 1e12}, {1 << 30, 1e6}, {0, 42}};
	for (const auto& strip : strips)
	{
		CAnimKnob knob (CRect (0, 0, 42, 42), nullptr, 0, nullptr, strip.subPixmaps, strip.height);
		for (float v : {0.f, 0.5f, 1.f})
		{
			knob.setValue (v);
			EXPECT_EQ (knob.getFrameIndex (), 0) << strip.subPixmaps << " x " << strip.height;
		}
	}
}

TEST (AnimKnob, LinearDragWheelAndDefault)
{
	LinearEditor editorInterface;
	CFrame frame (CRect (0, 0, 100, 100));
	frame.setEditor (&editorInterface);
	Recorder listener;
	auto* knob = new CAnimKnob (CRect (10, 10, 52, 52), &listener, 0, nullptr, 80, 42);
	knob->setValue (0.3f);
	knob->setDefaultValue (0.5f);
	frame.addView (knob);

	// Dragging from y 40 to y 20 is 20 pixels up; the expected 0.3 + 20 / 200 = 0.4 holds the knob
	// to 200 pixels of travel for the whole range.
	frame.platformOnMouseDown (CPoint (30, 40), kLButton);
	frame.platformOnMouseMoved (CPoint (30, 20), kLButton);
	frame.platformOnMouseUp (CPoint (30, 20), kLButton);
	EXPECT_NEAR (knob->getValue (), 0.3f + 20.f / 200.f, 1e-6);
	EXPECT_EQ (listener.begins, 1);
	EXPECT_EQ (listener.ends, 1);
	// Past the end it stops at the maximum.
	frame.platformOnMouseDown (CPoint (30, 40), kLButton);
	// 440 pixels up is far past the top, so the value clamps at 1.
	frame.platformOnMouseMoved (CPoint (30, -400), kLButton);
	frame.platformOnMouseUp (CPoint (30, -400), kLButton);
	EXPECT_EQ (knob->getValue (), 1.f);
	// One wheel step of -1 lowers the value by 0.1, from 1 to 0.9.
	frame.platformOnMouseWheel (CPoint (30, 30), -1, 0);
	EXPECT_NEAR (knob->getValue (), 0.9f, 1e-6);
	// A click with Control held resets to the default value, 0.5.
	frame.platformOnMouseDown (CPoint (30, 30), kLButton | kControl);
	EXPECT_EQ (knob->getValue (), 0.5f);
	// This release ends the Control click before the double-click starts its own gesture.
	frame.platformOnMouseUp (CPoint (30, 30), kLButton);
	frame.platformOnMouseDown (CPoint (30, 30), kLButton | kDoubleClick);
	EXPECT_EQ (knob->getValue (), 0.5f);
}

TEST (Slider, FreeClickPutsTheHandleUnderTheMouse)
{
	CFrame frame (CRect (0, 0, 100, 100));
	Recorder listener;
	// There is no handle bitmap, so the full 43 pixels are travel: y 0 gives 1 and y 43 gives 0.
	auto* slider = new CSlider (CRect (0, 0, 12, 43), &listener, 24, nullptr, nullptr);
	frame.addView (slider);
	slider->setMode (CSlider::kFreeClickMode);
	// No handle bitmap: the whole height is travel; the top is the maximum.
	frame.platformOnMouseDown (CPoint (6, 0), kLButton);
	EXPECT_EQ (slider->getValue (), 1.f);
	frame.platformOnMouseMoved (CPoint (6, 43), kLButton);
	EXPECT_EQ (slider->getValue (), 0.f);
	frame.platformOnMouseUp (CPoint (6, 43), kLButton);
	EXPECT_EQ (listener.begins, 1);
	EXPECT_EQ (listener.ends, 1);
	EXPECT_EQ (listener.values.back (), 0.f);
}

TEST (OnOffButton, ClickToggles)
{
	Recorder listener;
	COnOffButton button (CRect (0, 0, 42, 42), &listener, 38);
	CPoint where (5, 5);
	// There is no mouse-up between the presses: each left press toggles by itself, first to 1 and
	// then back to 0.
	button.onMouseDown (where, kLButton);
	button.onMouseDown (where, kLButton);
	EXPECT_EQ (listener.values, (std::vector<float> {1.f, 0.f}));
	EXPECT_EQ (button.onMouseDown (where, kRButton), kMouseEventNotHandled);
}

TEST (OptionMenu, ListOpensInsideTheFrameAndAnEntryClickChoosesIt)
{
	CFrame frame (CRect (0, 0, 855, 325));
	Recorder listener;
	// The 12 entries give a maximum of 11, one less than the count.
	auto* menu = new COptionMenu (CRect (285, 170, 349, 190), &listener, 25);
	for (int i = 0; i < 12; ++i)
		menu->addEntry ("Cab" + std::to_string (i));
	frame.addView (menu);
	EXPECT_EQ (menu->getMax (), 11.f);
	// The press opens a modal overlay. Its list of 12 entries must keep its top at or below 0 and
	// its bottom at or above 325, even though the menu sits in the middle of the frame.
	frame.platformOnMouseDown (CPoint (300, 180), kLButton);
	auto* overlay = dynamic_cast<COptionMenuOverlay*> (frame.getModalView ());
	ASSERT_NE (overlay, nullptr);
	CRect list = overlay->getViewSize ();
	EXPECT_GE (list.top, 0);
	EXPECT_LE (list.bottom, 325);
	CPoint last = overlay->getEntryRect (11).getCenter ();
	// The opening press is released on the menu first, so the entry is chosen by a separate click.
	frame.platformOnMouseUp (CPoint (300, 180), kLButton);
	frame.platformOnMouseDown (last, kLButton);
	EXPECT_EQ (frame.getModalView (), nullptr);
	EXPECT_EQ (menu->getValue (), 11.f);
	EXPECT_EQ (listener.values, (std::vector<float> {11.f}));
	EXPECT_EQ (listener.begins, 1);
	// A click outside closes the list without a choice.
	frame.platformOnMouseDown (CPoint (300, 180), kLButton);
	ASSERT_NE (frame.getModalView (), nullptr);
	// (5, 5) is outside both the list and the menu: the overlay closes and no new value is
	// reported.
	frame.platformOnMouseDown (CPoint (5, 5), kLButton);
	EXPECT_EQ (frame.getModalView (), nullptr);
	EXPECT_EQ (listener.values.size (), 1u);
}

namespace {

// The columns where a label drew anything, drawn alone into a 300 x 40 offscreen.
struct Ink
{
	// first starts past the last column and last before the first, so the first inked pixel
	// replaces both; a blank drawing leaves first > last and pixels 0.
	int first = 300;
	int last = -1;
	int pixels = 0;
};

Ink drawLabel (const CRect& box, const char* text)
{
	CTextLabel label (box, text);
	label.setFont (CFontDesc ("Arial", 12));
	label.setFontColor (kWhiteCColor);
	// With no background fill, only the glyphs differ from the corner pixel.
	label.setTransparency (true);
	label.setHoriAlign (kCenterText);
	auto offscreen = CPlatform::createOffscreen (300, 40);
	label.draw (&offscreen->getContext ());
	// The corner is far from any text.
	const uint32_t background = offscreen->getPixel (299, 39);
	Ink ink;
	for (int y = 0; y < 40; ++y)
		for (int x = 0; x < 300; ++x)
			if (offscreen->getPixel (x, y) != background)
			{
				ink.first = std::min (ink.first, x);
				ink.last = std::max (ink.last, x);
				++ink.pixels;
			}
	return ink;
}

} // namespace

// A label's text wider than its box is drawn whole inside the box, smaller; one that fits keeps
// its size.
TEST (TextLabel, TextWiderThanItsBoxShrinksToFit)
{
	// The box covers columns 100 to 199. Both long strings must land inside it with more than 50
	// inked pixels, so they are shrunk, not clipped or dropped.
	const CRect box (100, 12, 200, 28);
	for (const char* text : {"Ferrowind V0.0.3.0", "Ferrowind version 0.0.3.0"})
	{
		const Ink ink = drawLabel (box, text);
		EXPECT_GE (ink.first, 100) << text;
		EXPECT_LT (ink.last, 200) << text;
		EXPECT_GT (ink.pixels, 50) << text;
	}
	const Ink fits = drawLabel (box, "V0.3");
	const Ink roomy = drawLabel (CRect (0, 12, 300, 28), "V0.3");
	// "V0.3" inks the same width in the 100-wide box as in the 300-wide one, so its font was not
	// reduced.
	EXPECT_EQ (fits.last - fits.first, roomy.last - roomy.first);
}

// Pads, kick buttons and units text.
#include "editor/CKickButtonEx.h"
#include "editor/CTextEditEx.h"
#include "editor/CTextLabelEx.h"
#include "editor/CXYPadEx.h"

#include "ui/IControlListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Ferrowind::Editor;

using namespace VSTGUI;

namespace {

// Listener that records each reported value and counts edit begins and ends.
struct Recorder : IControlListener
{
	std::vector<float> values;
	int begins {0};
	int ends {0};
	void valueChanged (CControl* c) override { values.push_back (c->getValue ()); }
	void controlBeginEdit (CControl*) override { ++begins; }
	void controlEndEdit (CControl*) override { ++ends; }
};

double packedRef (double x, double y)
{
	// Rounds x and y to thousandths, putting x above the decimal point in thousandths and y in the
	// next four digits, e.g. (0.25, 0.75) gives 0.25 + 0.000075 = 0.250075.
	return std::floor (x * 1000 + 0.5) * 0.001 + std::floor (y * 1000 + 0.5) * 0.0000001;
}

} // namespace

TEST (XYPad, PacksTwoCoordinatesIntoOneValue)
{
	const std::pair<float, float> cases[] = {{0, 0},           {1, 1},           {0.25f, 0.75f},
	                                         {0.123f, 0.456f}, {0.999f, 0.001f}, {0.5f, 1}};
	for (const auto& [x, y] : cases)
	{
		// Each case is packed, compared with the reference, then unpacked back to the same pair.
		float packed = CXYPad::calculateValue (x, y);
		EXPECT_NEAR (packed, packedRef (x, y), 1e-6) << x << " " << y;
		float ux, uy;
		CXYPad::calculateXY (packed, ux, uy);
		EXPECT_NEAR (ux, x, 1e-6) << x << " " << y;
		EXPECT_NEAR (uy, y, 1e-6) << x << " " << y;
	}
}

TEST (XYPad, DiamondTouchesTheMiddlesOfTheEdges)
{
	CXYPadEx pad (CRect (0, 0, 100, 100));
	struct Case
	{
		float x, y;
		bool inside;
	};
	// The cases agree with |x - 0.5| + |y - 0.5| <= 0.5, e.g. (0.74, 0.74) sums 0.48 inside,
	// (0.76, 0.76) sums 0.52 outside.
	const Case cases[] = {{0.5f, 0.5f, true},   {0.1f, 0.1f, false},  {0.9f, 0.9f, false},
	                      {0.5f, 0.05f, true},  {0.2f, 0.5f, true},   {0.9f, 0.1f, false},
	                      {0.74f, 0.74f, true}, {0.76f, 0.76f, false}};
	for (const auto& c : cases)
		EXPECT_EQ (pad.insideDiamond (c.x, c.y), c.inside) << c.x << " " << c.y;
}

TEST (XYPad, TrackPadTopLeftReportsXZeroAndTopOne)
{
	Recorder listener;
	CXYPadEx pad (CRect (0, 0, 100, 100));
	pad.setRoundRectRadius (10);
	pad.setListener (&listener);
	CPoint where (0, 0);
	// A click at the top-left corner is reported with y = 1, upward, while the stored value keeps
	// screen y = 0.
	EXPECT_EQ (pad.onMouseDown (where, CButtonState (kLButton)), kMouseEventHandled);
	ASSERT_FALSE (listener.values.empty ());
	float x, y;
	CXYPad::calculateXY (listener.values.back (), x, y);
	EXPECT_FLOAT_EQ (x, 0.f);
	EXPECT_FLOAT_EQ (y, 1.f);
	EXPECT_EQ (listener.begins, 1);
	// The view keeps screen orientation.
	CXYPad::calculateXY (pad.getValue (), x, y);
	EXPECT_FLOAT_EQ (y, 0.f);
	// Only the left button alone starts a drag.
	CXYPadEx other (CRect (0, 0, 100, 100));
	// Left plus right button is refused; left with shift is still taken.
	EXPECT_EQ (other.onMouseDown (where, CButtonState (kLButton | kRButton)),
	           kMouseEventNotHandled);
	EXPECT_EQ (other.onMouseDown (where, CButtonState (kLButton | kShift)), kMouseEventHandled);
}

TEST (XYPad, JoystickStopsAtTheLastPositionInsideTheDiamond)
{
	Recorder listener;
	CXYPadEx pad (CRect (0, 0, 100, 100));
	pad.m_bJoystick = true;
	pad.setRoundRectRadius (0);
	pad.setListener (&listener);
	CPoint centre (50, 60);
	// The press at (50, 60) puts the joystick at screen (0.5, 0.6).
	pad.onMouseDown (centre, CButtonState (kLButton));
	CPoint corner (95, 95);
	// (95, 95) is (0.95, 0.95), summing 0.9 from the centre, outside the diamond, so the last
	// inside position is reported again with y flipped to 1 - 0.6 = 0.4.
	pad.onMouseMoved (corner, CButtonState (kLButton));
	float x, y;
	CXYPad::calculateXY (listener.values.back (), x, y);
	EXPECT_NEAR (x, 0.5f, 1e-6);
	EXPECT_NEAR (y, 0.4f, 1e-6); // 1 - 0.6
	EXPECT_FLOAT_EQ (pad.m_fLastX, 0.5f);
	EXPECT_FLOAT_EQ (pad.m_fLastY, 0.6f);
	pad.onMouseUp (corner, CButtonState (kLButton));
	EXPECT_FALSE (pad.m_bTracking);
}

TEST (XYPad, HostValuesOutsideTheDiamondLeaveTheJoystickAlone)
{
	CXYPadEx pad (CRect (0, 0, 100, 100));
	pad.m_bJoystick = true;
	pad.setValue (CXYPad::calculateValue (0.5f, 0.5f));
	float before = pad.getValue ();
	// (0.9, 0.9) lies outside the diamond, so the stored value does not change.
	pad.setValue (CXYPad::calculateValue (0.9f, 0.9f));
	EXPECT_EQ (pad.getValue (), before);
	// Inside: stored in screen orientation (y = 1 - y').
	pad.setValue (CXYPad::calculateValue (0.5f, 0.7f));
	float x, y;
	CXYPad::calculateXY (pad.getValue (), x, y);
	EXPECT_NEAR (x, 0.5f, 1e-6);
	EXPECT_NEAR (y, 0.3f, 1e-6);
	// A track pad bounds what it gets.
	CXYPadEx track (CRect (0, 0, 100, 100));
	// A track pad has no diamond and stores screen y = 1 - 0.9 = 0.1.
	track.setValue (CXYPad::calculateValue (0.9f, 0.9f));
	CXYPad::calculateXY (track.getValue (), x, y);
	EXPECT_NEAR (y, 0.1f, 1e-6);
}

TEST (KickButton, ModesReportPressReleaseOrBoth)
{
	struct Case
	{
		int32_t mode;
		std::vector<float> sent;
	};
	// Press-release sends 1 then 0, release only 0, press only 1; every mode shows 1 while held
	// and 0 after.
	const Case cases[] = {{CKickButtonEx::kKickPressRelease, {1, 0}},
	                      {CKickButtonEx::kKickRelease, {0}},
	                      {CKickButtonEx::kKickPress, {1}}};
	for (const auto& c : cases)
	{
		Recorder listener;
		CKickButtonEx button (CRect (0, 0, 20, 20), &listener, 7, nullptr);
		button.m_nKickMode = c.mode;
		CPoint where (5, 5);
		button.onMouseDown (where, CButtonState (kLButton));
		EXPECT_EQ (button.getValue (), 1.f);
		button.onMouseUp (where, CButtonState (kLButton));
		EXPECT_EQ (listener.values, c.sent) << c.mode;
		EXPECT_EQ (listener.begins, 1);
		EXPECT_EQ (listener.ends, 1);
		EXPECT_EQ (button.getValue (), 0.f);
	}
	Recorder listener;
	CKickButtonEx button (CRect (0, 0, 20, 20), &listener, 7, nullptr);
	CPoint where (5, 5);
	// The right button alone starts nothing: no value, no begin.
	EXPECT_EQ (button.onMouseDown (where, CButtonState (kRButton)), kMouseEventNotHandled);
	EXPECT_EQ (listener.begins, 0);
}

TEST (UnitsText, ValueTextIsFollowedByOneBlankAndTheUnits)
{
	struct Case
	{
		const char* units;
		const char* text;
		const char* shown;
	};
	// Trailing whitespace of the units is dropped and one blank joins them to the text; leading
	// blanks stay, as in "10  ms", and empty or blank-only units add nothing.
	const Case cases[] = {{"dB  ", "3.0", "3.0 dB"},
	                      {"Hz\t\n", "420", "420 Hz"},
	                      {" ms", "10", "10  ms"},
	                      {"", "0.50", "0.50"},
	                      {"   ", "1", "1"}};
	for (const auto& c : cases)
	{
		CTextLabelEx label (CRect (0, 0, 50, 16));
		label.setUnits (c.units);
		label.setText (c.text);
		EXPECT_EQ (label.getText (), c.shown) << c.units;
		CTextEditEx edit (CRect (0, 0, 50, 16), nullptr, 3);
		edit.setUnits (c.units);
		edit.setText (c.text);
		EXPECT_EQ (edit.getText (), c.shown) << c.units;
	}
}

TEST (UnitsText, CopiesKeepTheirUnits)
{
	CTextLabelEx label (CRect (0, 0, 50, 16));
	label.setUnits ("dB");
	// The copy must keep the units without setting them again.
	std::unique_ptr<CView> copy (label.newCopy ());
	auto* labelCopy = dynamic_cast<CTextLabelEx*> (copy.get ());
	ASSERT_NE (labelCopy, nullptr);
	labelCopy->setText ("1.0");
	EXPECT_EQ (labelCopy->getText (), "1.0 dB");

	CTextEditEx edit (CRect (0, 0, 50, 16), nullptr, 3);
	edit.setUnits ("Hz");
	std::unique_ptr<CView> editCopy (edit.newCopy ());
	auto* e = dynamic_cast<CTextEditEx*> (editCopy.get ());
	ASSERT_NE (e, nullptr);
	e->setText ("80");
	EXPECT_EQ (e->getText (), "80 Hz");
	EXPECT_EQ (e->getTag (), 3);
}

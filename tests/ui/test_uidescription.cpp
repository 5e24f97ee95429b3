// The description loader, on the real vuri.uidesc and on small inline descriptions.
#include "ui/CAnimKnob.h"
#include "ui/CTextLabel.h"
#include "ui/CViewContainer.h"
#include "ui/CVuMeter.h"
#include "ui/IController.h"
#include "ui/UIDescription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace VSTGUI;

namespace {

// Loads and parses the real description once for the whole test binary, through the static locals.
// Every caller re-checks the stored result, so a failed parse fails each test that uses it.
UIDescription& realDescription ()
{
	static UIDescription d (FERROWIND_UI_RESOURCES_DIR, "vuri.uidesc");
	static bool parsed = d.parse ();
	EXPECT_TRUE (parsed);
	return d;
}

} // namespace

TEST (UIDescriptionFile, ControlTagsNameTheEnginesControlsAndTheFurtherTags)
{
	UIDescription& d = realDescription ();
	// The file holds 94 tag names. The engine's controls are numbered from 0 (Gain) to 54 (OutR),
	// and further tags begin at 32768 and at 65536 (TAB_CTRL_0 to TAB_CTRL_31 give 65536 to
	// 65567). An unknown name gives -1.
	EXPECT_EQ (d.getControlTagNames ().size (), 94u);
	const std::pair<const char*, int32_t> tags[] = {{"Gain", 0},
	                                                {"Push 8", 8},
	                                                {"Cab", 25},
	                                                {"Cab Vol L", 34},
	                                                {"TSModel", 36},
	                                                {"VintMod Sw", 47},
	                                                {"Session", 50},
	                                                {"InL", 51},
	                                                {"OutR", 54},
	                                                {"ASSIGNBUTTON_1", 32768},
	                                                {"ASSIGNBUTTON_3", 32770},
	                                                {"JOYSTICK_X", 32773},
	                                                {"JOYSTICK_Y", 32774},
	                                                {"JOYSTICK", 32775},
	                                                {"TRACKPAD", 32776},
	                                                {"TAB_CTRL_0", 65536},
	                                                {"TAB_CTRL_31", 65567},
	                                                {"NoSuchTag", -1}};
	for (const auto& [name, tag] : tags)
		EXPECT_EQ (d.getTagForName (name), tag) << name;
}

TEST (UIDescriptionFile, TemplatesColoursFontsAndBitmaps)
{
	UIDescription& d = realDescription ();
	auto names = d.getTemplateNames ();
	// Twenty-three templates, with Editor first. Its equal size, minSize and maxSize fix it at 855
	// × 325.
	EXPECT_EQ (names.size (), 23u);
	EXPECT_EQ (names.front (), "Editor");
	const UIAttributes* editor = d.getTemplateAttributes ("Editor");
	ASSERT_NE (editor, nullptr);
	EXPECT_EQ (*editor->getAttributeValue ("size"), "855, 325");
	EXPECT_EQ (*editor->getAttributeValue ("minSize"), "855, 325");
	EXPECT_EQ (*editor->getAttributeValue ("maxSize"), "855, 325");
	EXPECT_EQ (d.getGradientCount (), 2u);

	CColor c;
	// Named colours come from the file. A "~ " name gives a built-in colour constant, and a
	// "#RRGGBBAA" string is read directly, so #10203040 has alpha 0x40. An unknown name returns
	// false.
	ASSERT_TRUE (d.getColor ("Brown", c));
	EXPECT_EQ (c, CColor (0x8e, 0x60, 0x1c, 0xff));
	ASSERT_TRUE (d.getColor ("Navy", c));
	EXPECT_EQ (c, CColor (0x13, 0x1c, 0x57));
	ASSERT_TRUE (d.getColor ("~ YellowCColor", c));
	EXPECT_EQ (c, kYellowCColor);
	ASSERT_TRUE (d.getColor ("~ GreyCColor", c));
	EXPECT_EQ (c, kGreyCColor);
	ASSERT_TRUE (d.getColor ("#10203040", c));
	EXPECT_EQ (c, CColor (0x10, 0x20, 0x30, 0x40));
	EXPECT_FALSE (d.getColor ("Mauve", c));

	// The name string carries family, size and style: Verdana, 14 points, bold plus italic.
	CFontRef brand = d.getFont ("Verdana 14 bold ital");
	ASSERT_NE (brand, nullptr);
	EXPECT_EQ (brand->getName (), "Verdana");
	EXPECT_EQ (brand->getSize (), 14);
	EXPECT_EQ (brand->getStyle (), kBoldFace | kItalicFace);
	const std::pair<const char*, double> builtins[] = {{"~ NormalFont", 12},
	                                                   {"~ NormalFontSmall", 11},
	                                                   {"~ NormalFontSmaller", 10},
	                                                   {"~ SystemFont", 12}};
	for (const auto& [name, size] : builtins)
	{
		CFontRef f = d.getFont (name);
		ASSERT_NE (f, nullptr) << name;
		EXPECT_EQ (f->getSize (), size) << name;
	}
	// An unknown "~ " font name gives null rather than a fallback font.
	EXPECT_EQ (d.getFont ("~ NoFont"), nullptr);

	// The ten images at their sizes and frame counts.
	struct Image
	{
		const char* name;
		int w, h;
	};
	// Each knob strip is 42 × 3360, that is 80 frames of 42 pixels, as in the knob tests; the
	// toggle is 42 × 84, two frames.
	const Image images[] = {{"container_ferrowind", 818, 298},
	                        {"chickenhead2", 42, 3360},
	                        {"chickenhead3", 42, 3360},
	                        {"blackplastic", 42, 3360},
	                        {"fxknob", 42, 3360},
	                        {"medtoggleswitch", 42, 84},
	                        {"vsbackshort56", 12, 43},
	                        {"vshandsmall56", 12, 12},
	                        {"vuledon", 17, 85},
	                        {"vuledoff", 17, 85}};
	for (const auto& i : images)
	{
		SharedBitmap b = d.getBitmap (i.name);
		ASSERT_NE (b, nullptr) << i.name;
		EXPECT_EQ (b->getWidth (), i.w) << i.name;
		EXPECT_EQ (b->getHeight (), i.h) << i.name;
	}
	// "container" is only the start of "container_ferrowind": the lookup matches whole names, so
	// this gives null.
	EXPECT_EQ (d.getBitmap ("container"), nullptr);
}

TEST (UIDescriptionText, InstanceAttributesApplyOverTheTemplates)
{
	// An empty path and file name: only parseText supplies content.
	UIDescription d ("", "");
	ASSERT_TRUE (d.parseText (R"(<?xml version="1.0"?>
<vstgui-ui-description version="1">
  <colors><color name="Blue" rgba="#0000ffff"/></colors>
  <template name="Main" class="CViewContainer" origin="0, 0" size="200, 100" background-color="~ WhiteCColor">
    <view template="Group" origin="20 ,15" size="60, 40" background-color="Blue" transparent="false"/>
    <view template="Missing" origin="0, 0" size="10, 10"/>
    <view class="NoSuchClass" origin="0, 0" size="10, 10"/>
  </template>
  <template name="Group" class="CViewContainer" origin="0, 0" size="50, 30" background-color="~ RedCColor"
            transparent="true">
    <view class="CTextLabel" origin="1, 2" size="30, 10" title="Hi"/>
  </template>
</vstgui-ui-description>)"));
	// The view is owned here and freed by unique_ptr.
	std::unique_ptr<CView> view (d.createView ("Main", nullptr));
	auto* main = dynamic_cast<CViewContainer*> (view.get ());
	ASSERT_NE (main, nullptr);
	EXPECT_EQ (main->getViewSize (), CRect (0, 0, 200, 100));
	// The unknown template and unknown class are skipped without failing the rest of Main.
	ASSERT_EQ (main->getNbViews (), 1u); // unknown template and class build nothing
	auto* group = dynamic_cast<CViewContainer*> (main->getView (0));
	ASSERT_NE (group, nullptr);
	// The instance's origin "20 ,15" (with the space before the comma) and size 60 × 40 replace
	// the template's 50 × 30: (20, 15) to (80, 55).
	EXPECT_EQ (group->getViewSize (), CRect (20, 15, 80, 55));
	// Blue and transparent="false" from the instance override the template's red and
	// transparent="true".
	EXPECT_EQ (group->getBackgroundColor (), CColor (0, 0, 255));
	EXPECT_FALSE (group->getTransparency ());
	ASSERT_EQ (group->getNbViews (), 1u);
	auto* label = dynamic_cast<CTextLabel*> (group->getView (0));
	ASSERT_NE (label, nullptr);
	EXPECT_EQ (label->getText (), "Hi");
	// An unknown template name builds nothing and returns null.
	EXPECT_EQ (d.createView ("Nope", nullptr), nullptr);
}

// Numbers a view cannot take ("nan", frames under a pixel, no LEDs) leave its defaults.
TEST (UIDescriptionText, NumbersAViewCannotTakeLeaveItsDefaults)
{
	UIDescription d ("", "");
	ASSERT_TRUE (d.parseText (R"(<?xml version="1.0"?>
<vstgui-ui-description version="1">
  <template name="Main" class="CViewContainer" origin="0, 0" size="200, 100">
    <view class="CAnimKnob" origin="0, 0" size="42, 42" height-of-one-image="0.5"
          sub-pixmaps="80" zoom-factor="0"/>
    <view class="CAnimKnob" origin="nan, 0" size="42, inf" height-of-one-image="nan"/>
    <view class="CVuMeter" origin="0, 0" size="17, 85" num-led="0"/>
    <view class="CVuMeter" origin="0, 0" size="17, 85" num-led="1e12"/>
    <view class="CVuMeter" origin="0, 0" size="17, 85" num-led="-3"/>
  </template>
</vstgui-ui-description>)"));
	std::unique_ptr<CView> view (d.createView ("Main", nullptr));
	auto* main = dynamic_cast<CViewContainer*> (view.get ());
	ASSERT_NE (main, nullptr);
	// All five views are still built; only the values they cannot take are dropped.
	ASSERT_EQ (main->getNbViews (), 5u);
	auto* knob = dynamic_cast<CAnimKnob*> (main->getView (0));
	ASSERT_NE (knob, nullptr);
	// Height 0.5 is under a pixel, so the height stays 0; zoom-factor 0 is also present.
	EXPECT_EQ (knob->getHeightOfOneImage (), 0);
	auto* other = dynamic_cast<CAnimKnob*> (main->getView (1));
	ASSERT_NE (other, nullptr);
	// "nan" for the origin leaves left at 0, and "nan" for the image height leaves it at 0.
	EXPECT_EQ (other->getViewSize ().left, 0);
	EXPECT_EQ (other->getHeightOfOneImage (), 0);
	for (uint32_t i = 2; i < 5; ++i)
	{
		auto* meter = dynamic_cast<CVuMeter*> (main->getView (i));
		ASSERT_NE (meter, nullptr);
		// num-led of 0, 1e12 and -3 all leave the default 100 LEDs.
		EXPECT_EQ (meter->getNbLed (), 100) << i;
	}
}

TEST (UIDescriptionText, RejectsWhatIsNotADescription)
{
	UIDescription broken ("", "");
	// XML cut off mid-tag, XML with a root other than vstgui-ui-description, and a file that does
	// not exist are all rejected.
	EXPECT_FALSE (broken.parseText ("<vstgui-ui-description version=\"1\"><template"));
	UIDescription other ("", "");
	EXPECT_FALSE (other.parseText ("<html/>"));
	UIDescription missing ("/nonexistent", "vuri.uidesc");
	EXPECT_FALSE (missing.parse ());
}

TEST (UIDescriptionText, CustomViewsAndSubControllersComeFromTheController)
{
	// Records the names the description asks it for. createView answers any custom view with a 1 ×
	// 1 label, and createSubController returns null, yet Main is still built.
	struct Controller : IController
	{
		std::string customName, subName;
		void valueChanged (CControl*) override {}
		CView* createView (const UIAttributes& a, const IUIDescription*) override
		{
			customName = *a.getAttributeValue ("custom-view-name");
			// This 1 × 1 size is replaced afterwards by origin (5, 6) and size 20 × 10, giving (5,
			// 6) to (25, 16).
			return new CTextLabel (CRect (0, 0, 1, 1), "custom");
		}
		IController* createSubController (const char* name, const IUIDescription*) override
		{
			subName = name;
			return nullptr;
		}
	} controller;
	UIDescription d ("", "");
	ASSERT_TRUE (d.parseText (R"(<vstgui-ui-description version="1">
  <template name="Main" class="CViewContainer" size="100, 100" sub-controller="Pad">
    <view class="CTextLabel" custom-view-name="Mine" origin="5, 6" size="20, 10"/>
  </template>
</vstgui-ui-description>)"));
	std::unique_ptr<CView> view (d.createView ("Main", &controller));
	auto* main = dynamic_cast<CViewContainer*> (view.get ());
	ASSERT_NE (main, nullptr);
	EXPECT_EQ (controller.subName, "Pad");
	EXPECT_EQ (controller.customName, "Mine");
	auto* label = dynamic_cast<CTextLabel*> (main->getView (0));
	ASSERT_NE (label, nullptr);
	EXPECT_EQ (label->getText (), "custom");
	// The description's attributes are applied to the custom view afterwards.
	EXPECT_EQ (label->getViewSize (), CRect (5, 6, 25, 16));
}

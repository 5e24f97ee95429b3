/*
 * Turns description attributes into VSTGUI views. createView picks the view type from the class
 * attribute and sizes it from origin and size. applyAttributeValues then applies settings in
 * layers: generic view properties first, then either a container background or control settings,
 * then the settings of each control subtype the view belongs to. IUIDescription supplies colours,
 * fonts, bitmaps, tags and listeners by name, and most attributes that are absent or unparseable
 * leave the view's current setting.
 */
#include "ui/UIViewFactory.h"

#include "ui/CAnimKnob.h"
#include "ui/CKickButton.h"
#include "ui/COnOffButton.h"
#include "ui/COptionMenu.h"
#include "ui/CSlider.h"
#include "ui/CTextEdit.h"
#include "ui/CViewContainer.h"
#include "ui/CVuMeter.h"
#include "ui/CXYPad.h"
#include "ui/IUIDescription.h"
#include "ui/UIAttributes.h"

#include <string>

namespace VSTGUI {

namespace {

CRect rectFrom (const UIAttributes& a)
{
	// A missing or malformed origin or size counts as 0; with only size="100, 20", the rect is 100
	// by 20 at 0,0.
	double x = 0, y = 0, w = 0, h = 0;
	a.getPointAttribute ("origin", x, y);
	a.getPointAttribute ("size", w, h);
	return CRect (CPoint (x, y), CPoint (w, h));
}

bool colorAttr (const UIAttributes& a, const char* name, const IUIDescription* d, CColor& c)
{
	const std::string* v = a.getAttributeValue (name);
	// An empty value counts as absent; otherwise the description resolves the name, and
	// UIDescription also accepts a colour literal there.
	return v && !v->empty () && d->getColor (*v, c);
}

SharedBitmap bitmapAttr (const UIAttributes& a, const char* name, const IUIDescription* d)
{
	const std::string* v = a.getAttributeValue (name);
	// Empty or unresolvable names yield null, so a bitmap attribute with an empty value clears the
	// background.
	if (!v || v->empty ())
		return nullptr;
	return d->getBitmap (*v);
}

void applyView (CView* view, const UIAttributes& a, const IUIDescription* d)
{
	double x, y;
	// Only the parts that are given replace the current rect: with just size="50, 50", the view
	// keeps its origin.
	if (a.hasAttribute ("origin") || a.hasAttribute ("size"))
	{
		CRect r = view->getViewSize ();
		CPoint origin = r.getTopLeft (), size = r.getSize ();
		if (a.getPointAttribute ("origin", x, y))
			origin = CPoint (x, y);
		if (a.getPointAttribute ("size", x, y))
			size = CPoint (x, y);
		view->setViewSize (CRect (origin, size), false);
	}
	bool b;
	if (a.getBooleanAttribute ("transparent", b))
		view->setTransparency (b);
	if (a.getBooleanAttribute ("mouse-enabled", b))
		view->setMouseEnabled (b);
	// hasAttribute is used instead of a lookup, so a bitmap that is present but unresolvable sets
	// a null background.
	if (a.hasAttribute ("bitmap"))
		view->setBackground (bitmapAttr (a, "bitmap", d));
	if (a.hasAttribute ("disabled-bitmap"))
		view->setDisabledBackground (bitmapAttr (a, "disabled-bitmap", d));
}

void applyControl (CControl* control, const UIAttributes& a, const IUIDescription* d)
{
	if (const std::string* tagName = a.getAttributeValue ("control-tag");
	    tagName && !tagName->empty ())
	{
		// Tag names resolve through the description first, and -1 there means the name is unknown.
		int32_t tag = d->getTagForName (*tagName);
		if (tag == -1)
		{
			// A number is accepted in place of a tag name.
			char* end = nullptr;
			long n = std::strtol (tagName->c_str (), &end, 10);
			// The whole value must be a number: "7" gives tag 7, and "7a" is rejected.
			if (end != tagName->c_str () && *end == 0)
				tag = static_cast<int32_t> (n);
		}
		if (tag != -1)
		{
			control->setTag (tag);
			// The listener is looked up only when a tag was set.
			control->setListener (d->getControlListener (*tagName));
		}
	}
	// Min and max are set before the default, and for controls other than labels and pads the
	// default becomes the value at the end of applyAttributeValues.
	double v;
	if (a.getDoubleAttribute ("min-value", v))
		control->setMin (static_cast<float> (v));
	if (a.getDoubleAttribute ("max-value", v))
		control->setMax (static_cast<float> (v));
	if (a.getDoubleAttribute ("default-value", v))
		control->setDefaultValue (static_cast<float> (v));
	if (a.getDoubleAttribute ("wheel-inc-value", v))
		control->setWheelInc (static_cast<float> (v));
	double x, y;
	if (a.getPointAttribute ("background-offset", x, y))
		control->setBackOffset (CPoint (x, y));
}

void applyParamDisplay (CParamDisplay* p, const UIAttributes& a, const IUIDescription* d)
{
	// A font name the description cannot resolve leaves the font unchanged.
	if (const std::string* font = a.getAttributeValue ("font"))
		if (CFontRef f = d->getFont (*font))
			p->setFont (*f);
	CColor c;
	if (colorAttr (a, "font-color", d, c))
		p->setFontColor (c);
	if (colorAttr (a, "back-color", d, c))
		p->setBackColor (c);
	if (colorAttr (a, "frame-color", d, c))
		p->setFrameColor (c);
	if (colorAttr (a, "shadow-color", d, c))
		p->setShadowColor (c);
	double v;
	if (a.getDoubleAttribute ("frame-width", v))
		p->setFrameWidth (v);
	if (a.getDoubleAttribute ("round-rect-radius", v))
		p->setRoundRectRadius (v);
	int32_t precision;
	if (a.getIntegerAttribute ("value-precision", precision))
		p->setPrecision (precision);
	bool b;
	if (a.getBooleanAttribute ("font-antialias", b))
		p->setAntialias (b);
	double x, y;
	if (a.getPointAttribute ("text-inset", x, y))
		p->setTextInset (CPoint (x, y));
	if (const std::string* align = a.getAttributeValue ("text-alignment"))
	{
		// Other alignment words are ignored.
		if (*align == "left")
			p->setHoriAlign (kLeftText);
		else if (*align == "right")
			p->setHoriAlign (kRightText);
		else if (*align == "center")
			p->setHoriAlign (kCenterText);
	}
	struct StyleBit
	{
		const char* name;
		int32_t bit;
	};
	static constexpr StyleBit kStyles[] = {
	    {"style-3D-in", CParamDisplay::k3DIn},
	    {"style-3D-out", CParamDisplay::k3DOut},
	    {"style-shadow-text", CParamDisplay::kShadowText},
	    {"style-no-text", CParamDisplay::kNoTextStyle},
	    {"style-no-draw", CParamDisplay::kNoDrawStyle},
	    {"style-no-frame", CParamDisplay::kNoFrame},
	    {"style-round-rect", CParamDisplay::kRoundRectStyle},
	};
	// Each style attribute sets or clears one bit of the current style, and absent or non-boolean
	// ones leave it alone; style-no-frame="false", for example, clears only kNoFrame.
	int32_t style = p->getStyle ();
	for (const auto& s : kStyles)
		if (a.getBooleanAttribute (s.name, b))
			style = b ? (style | s.bit) : (style & ~s.bit);
	p->setStyle (style);
}

} // namespace

CView* UIViewFactory::createView (const UIAttributes& a, const IUIDescription* d) const
{
	const std::string* cls = a.getAttributeValue ("class");
	if (!cls)
		return nullptr;
	CRect r = rectFrom (a);
	const std::string& c = *cls;
	if (c == "CViewContainer")
		return new CViewContainer (r);
	if (c == "CView")
		return new CView (r);
	if (c == "CTextLabel")
		return new CTextLabel (r);
	if (c == "CTextEdit")
		return new CTextEdit (r, nullptr, -1);
	if (c == "CParamDisplay")
		return new CParamDisplay (r);
	if (c == "CAnimKnob")
		return new CAnimKnob (r, nullptr, -1, nullptr);
	// The three slider names share one class. Only CHorizontalSlider starts horizontal and
	// left-based; the others start vertical and bottom-based. applyAttributeValues rebuilds this
	// style afterwards.
	if (c == "CSlider" || c == "CVerticalSlider" || c == "CHorizontalSlider")
		return new CSlider (r, nullptr, -1, nullptr, nullptr,
		                    c == "CHorizontalSlider" ? CSlider::kHorizontal | CSlider::kLeft
		                                             : CSlider::kVertical | CSlider::kBottom);
	if (c == "COnOffButton")
		return new COnOffButton (r);
	if (c == "COptionMenu")
		return new COptionMenu (r);
	if (c == "CVuMeter")
		return new CVuMeter (r, nullptr, nullptr, 100);
	if (c == "CXYPad")
		return new CXYPad (r);
	if (c == "CKickButton")
		return new CKickButton (r, nullptr, -1, nullptr);
	// An unknown class yields null, and createViewFromNode then drops the element.
	return nullptr;
}

void UIViewFactory::applyAttributeValues (CView* view, const UIAttributes& a,
                                          const IUIDescription* d) const
{
	applyView (view, a, d);
	if (auto* container = dynamic_cast<CViewContainer*> (view))
	{
		CColor c;
		if (colorAttr (a, "background-color", d, c))
			container->setBackgroundColor (c);
		// Containers take no control settings, so they return here.
		return;
	}
	auto* control = dynamic_cast<CControl*> (view);
	if (!control)
		return;
	applyControl (control, a, d);
	double v;
	int32_t n;
	bool b;
	double x, y;
	if (auto* p = dynamic_cast<CParamDisplay*> (view))
		applyParamDisplay (p, a, d);
	if (auto* label = dynamic_cast<CTextLabel*> (view))
		if (const std::string* title = a.getAttributeValue ("title"))
			label->setText (*title);
	// Runs after applyView, so the background from the bitmap attribute is already in place for
	// the frame calculations below.
	if (auto* knob = dynamic_cast<CAnimKnob*> (view))
	{
		if (a.getIntegerAttribute ("sub-pixmaps", n))
			knob->setNumSubPixmaps (n);
		// Frames of less than a pixel are no frames.
		if (a.getDoubleAttribute ("height-of-one-image", v) && v >= 1)
			knob->setHeightOfOneImage (v);
		else if (CBitmap* bmp = knob->getDrawBackground ();
		         bmp && knob->getHeightOfOneImage () <= 0)
			knob->setHeightOfOneImage (knob->getHeight ());
		// Without a positive sub-pixmap count, the count is derived from the bitmap: a strip 3200
		// pixels tall with 50-pixel frames gives 64. The frame height is at least 1 here, and the
		// quotient is checked against the int32 limit before the cast.
		if (knob->getNumSubPixmaps () <= 0 && knob->getHeightOfOneImage () >= 1 &&
		    knob->getDrawBackground () &&
		    knob->getDrawBackground ()->getHeight () / knob->getHeightOfOneImage () < 2147483647.0)
			knob->setNumSubPixmaps (static_cast<int32_t> (knob->getDrawBackground ()->getHeight () /
			                                              knob->getHeightOfOneImage ()));
		if (a.getDoubleAttribute ("angle-start", v))
			knob->setStartAngle (static_cast<float> (v));
		if (a.getDoubleAttribute ("angle-range", v))
			knob->setRangeAngle (static_cast<float> (v));
		// Zoom factors outside 0.01 to 1000 are ignored.
		if (a.getDoubleAttribute ("zoom-factor", v) && v >= 0.01 && v <= 1000)
			knob->setZoomFactor (static_cast<float> (v));
		if (a.getBooleanAttribute ("inverse-bitmap", b))
			knob->setInverseBitmap (b);
	}
	if (auto* slider = dynamic_cast<CSlider*> (view))
	{
		if (a.hasAttribute ("handle-bitmap"))
			slider->setHandle (bitmapAttr (a, "handle-bitmap", d));
		if (a.getPointAttribute ("handle-offset", x, y))
			slider->setOffsetHandle (CPoint (x, y));
		if (a.getPointAttribute ("bitmap-offset", x, y))
			slider->setOffset (CPoint (x, y));
		// Without an orientation attribute, the direction kept from construction decides; any
		// value other than horizontal means vertical.
		bool horizontal = slider->getStyle () & CSlider::kHorizontal;
		if (const std::string* o = a.getAttributeValue ("orientation"))
			horizontal = *o == "horizontal";
		bool reverse = false;
		a.getBooleanAttribute ("reverse-orientation", reverse);
		// reverse defaults to false, so the base is bottom or left unless reverse-orientation is
		// true; a vertical slider with reverse gives kVertical with kTop.
		int32_t style = horizontal
		                    ? (CSlider::kHorizontal | (reverse ? CSlider::kRight : CSlider::kLeft))
		                    : (CSlider::kVertical | (reverse ? CSlider::kTop : CSlider::kBottom));
		slider->setStyle (style);
		if (const std::string* mode = a.getAttributeValue ("mode"))
		{
			// Unknown mode words keep the slider's current mode.
			if (*mode == "touch")
				slider->setMode (CSlider::kTouchMode);
			else if (*mode == "relative touch")
				slider->setMode (CSlider::kRelativeTouchMode);
			else if (*mode == "free click")
				slider->setMode (CSlider::kFreeClickMode);
		}
		if (a.getDoubleAttribute ("zoom-factor", v) && v >= 0.01 && v <= 1000)
			slider->setZoomFactor (static_cast<float> (v));
		if (a.getBooleanAttribute ("transparent-handle", b))
			slider->setDrawTransparentHandle (b);
	}
	if (auto* meter = dynamic_cast<CVuMeter*> (view))
	{
		// For a meter, the bitmap attribute is the lit image, so the background applyView set from
		// it is cleared again.
		if (a.hasAttribute ("bitmap"))
		{
			meter->setOnBitmap (bitmapAttr (a, "bitmap", d));
			meter->setBackground (nullptr);
		}
		if (a.hasAttribute ("off-bitmap"))
			meter->setOffBitmap (bitmapAttr (a, "off-bitmap", d));
		// LED counts below 1 are ignored.
		if (a.getIntegerAttribute ("num-led", n) && n >= 1)
			meter->setNbLed (n);
		if (const std::string* o = a.getAttributeValue ("orientation"))
			meter->setStyle (*o == "horizontal" ? CVuMeter::kHorizontal : CVuMeter::kVertical);
		if (a.getDoubleAttribute ("decrease-step-value", v))
			meter->setDecreaseStepValue (static_cast<float> (v));
		// Sets the current size again once the bitmaps, LED count and style are in place.
		meter->setViewSize (meter->getViewSize (), false);
	}
	if (auto* kick = dynamic_cast<CKickButton*> (view))
	{
		if (a.getDoubleAttribute ("height-of-one-image", v))
			kick->setHeightOfOneImage (v);
	}
	// A control starts at its default value until its parameter says otherwise.
	if (a.hasAttribute ("default-value") && !dynamic_cast<CTextLabel*> (view) &&
	    !dynamic_cast<CXYPad*> (view))
		control->setValue (control->getDefaultValue ());
	(void)x;
	(void)y;
}

} // namespace VSTGUI

// LED and analog meters drawn into memory with solid test strips.
#include "editor/CVuMeterEx.h"

#include "ui/CCairoBitmap.h"
#include "ui/CPlatform.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Ferrowind::Editor;

using namespace VSTGUI;

namespace {

// Opaque colours, compared after the alpha byte is masked off. kEmpty is what a column reads where
// nothing was drawn.
constexpr uint32_t kOn = 0xff0000;
constexpr uint32_t kOff = 0x0000ff;
constexpr uint32_t kEmpty = 0x000000;

// Builds a whole bitmap of one RGB colour, backed by a cairo image surface.
SharedBitmap solid (int w, int h, uint32_t rgb)
{
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
	cairo_t* cr = cairo_create (s);
	cairo_set_source_rgb (cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
	                      (rgb & 0xff) / 255.0);
	cairo_paint (cr);
	cairo_destroy (cr);
	return std::make_shared<CBitmap> (std::make_shared<CCairoBitmap> (s));
}

// Sub-image i of the strip has red = 3 i.
SharedBitmap strip (int w, int h, int count)
{
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h * count);
	cairo_t* cr = cairo_create (s);
	for (int i = 0; i < count; ++i)
	{
		cairo_set_source_rgb (cr, 3 * i / 255.0, 0, 0);
		cairo_rectangle (cr, 0, i * h, w, h);
		cairo_fill (cr);
	}
	cairo_destroy (cr);
	return std::make_shared<CBitmap> (std::make_shared<CCairoBitmap> (s));
}

struct Drawn
{
	std::unique_ptr<IPlatformOffscreen> image;
	uint32_t at (int x, int y) const { return image->getPixel (x, y) & 0xffffff; }
};

Drawn draw (CVuMeterEx& meter, int w, int h)
{
	// Draws into a fresh w x h offscreen. The returned Drawn owns it, so its pixels stay readable
	// after the call.
	Drawn d {CPlatform::createOffscreen (w, h)};
	meter.draw (&d.image->getContext ());
	return d;
}

// Counts the pixels in one column, rows 0 to height - 1, that match the colour exactly.
int countRows (const Drawn& d, int column, int height, uint32_t colour)
{
	int n = 0;
	for (int y = 0; y < height; ++y)
		n += d.at (column, y) == colour ? 1 : 0;
	return n;
}

} // namespace

TEST (LedMeter, VerticalNormalLightsWholeLedStepsFromTheBottom)
{
	// lit rows = 85 - (int)(q / 20 * 85 + 0.5), q = (int)(20 (1 - v) + 0.5)
	struct Case
	{
		float v;
		int litRows;
	};
	// With 20 LEDs, v = 0.03 gives q = 19 and t = (int)(80.75 + 0.5) = 81, so 4 rows are lit. v =
	// 0.02 gives q = 20 and t = 85, so none are lit.
	const Case cases[] = {{1.f, 85}, {0.02f, 0}, {0.03f, 4}, {0.5f, 42}, {0.25f, 21}, {0.f, 0}};
	for (const auto& c : cases)
	{
		CVuMeterEx meter (CRect (0, 0, 17, 85), solid (17, 85, kOn), solid (17, 85, kOff), 20,
		                  false, false, CVuMeter::kVertical);
		meter.setValue (c.v);
		Drawn d = draw (meter, 17, 85);
		EXPECT_EQ (countRows (d, 8, 85, kOn), c.litRows) << c.v;
		EXPECT_EQ (countRows (d, 8, 85, kOff), 85 - c.litRows) << c.v;
		if (c.litRows > 0)
		{
			EXPECT_EQ (d.at (8, 84), kOn) << "lit from the bottom";
		}
	}
}

TEST (LedMeter, InvertedVerticalLightsFromTheTop)
{
	CVuMeterEx meter (CRect (0, 0, 17, 85), solid (17, 85, kOn), solid (17, 85, kOff), 20, true,
	                  false, CVuMeter::kVertical);
	meter.setValue (0.25f);
	Drawn d = draw (meter, 17, 85);
	// The same 21 rows as the normal meter at 0.25, but counted as rows 0 to 20 from the top.
	EXPECT_EQ (countRows (d, 8, 85, kOn), 21);
	EXPECT_EQ (d.at (8, 0), kOn);
	EXPECT_EQ (d.at (8, 20), kOn);
	EXPECT_EQ (d.at (8, 21), kOff);
}

TEST (LedMeter, HorizontalMetersLightFromTheirStartSide)
{
	for (bool inverted : {false, true})
	{
		CVuMeterEx meter (CRect (0, 0, 85, 17), solid (85, 17, kOn), solid (85, 17, kOff), 20,
		                  inverted, false, CVuMeter::kHorizontal);
		meter.setValue (0.5f);
		Drawn d = draw (meter, 85, 17);
		int lit = 0;
		for (int x = 0; x < 85; ++x)
			lit += d.at (x, 8) == kOn ? 1 : 0;
		// q = 10, t = (int)(10 / 20 * 85 + 0.5) = 43 pixels from the left.
		EXPECT_EQ (lit, inverted ? 85 - 43 : 43);
		EXPECT_EQ (d.at (0, 8), inverted ? kOff : kOn);
	}
}

TEST (LedMeter, TwoLedsAreALampWithoutDecay)
{
	CVuMeterEx meter (CRect (0, 0, 17, 85), solid (17, 85, kOn), solid (17, 85, kOff), 2, false,
	                  false, CVuMeter::kVertical);
	// With two LEDs the whole strip switches as one: 0.5 and above is on, 0.49 and below is off,
	// and a fall from 0.6 to 0.4 shows at once.
	const std::pair<float, uint32_t> steps[] = {
	    {0.6f, kOn}, {0.4f, kOff}, {0.5f, kOn}, {0.49f, kOff}};
	for (const auto& [v, colour] : steps)
	{
		meter.setValue (v);
		Drawn d = draw (meter, 17, 85);
		EXPECT_EQ (countRows (d, 8, 85, colour), 85) << v;
	}
}

TEST (LedMeter, FallsByTheDecreaseStepPerDrawing)
{
	CVuMeterEx meter (CRect (0, 0, 17, 85), solid (17, 85, kOn), solid (17, 85, kOff), 20, false,
	                  false, CVuMeter::kVertical);
	meter.setDecreaseStepValue (0.1f);
	meter.setValue (1.f);
	// This first drawing makes 1.0 the shown level that the later drawings step down from.
	draw (meter, 17, 85);
	meter.setValue (0.f);
	// 0.9 shown: q = (int)(20 x 0.1 + 0.5) = 2, t = (int)(2 / 20 x 85 + 0.5) = 9.
	EXPECT_EQ (countRows (draw (meter, 17, 85), 8, 85, kOn), 85 - 9);
	// 0.8 next: q = 4, t = 17.
	EXPECT_EQ (countRows (draw (meter, 17, 85), 8, 85, kOn), 85 - 17);
}

TEST (LedMeter, WithoutOnBitmapDrawsNothing)
{
	// With no on bitmap, neither bitmap is drawn, so the column keeps the blank offscreen.
	CVuMeterEx meter (CRect (0, 0, 17, 85), nullptr, solid (17, 85, kOff), 20, false, false,
	                  CVuMeter::kVertical);
	meter.setValue (0.7f);
	EXPECT_EQ (countRows (draw (meter, 17, 85), 8, 85, kEmpty), 85);
}

TEST (AnalogMeter, SelectsTheSubImageOfTheDetectedValue)
{
	struct Case
	{
		bool inverted;
		float v;
		int subImage;
	};
	// floor(p (M - 1)), p = v, or Z / M - v Z / M for the inverted variant (Z = 52, M = 80).
	const Case cases[] = {
	    {false, 1.f, 79}, {false, 0.f, 0}, {false, 0.5f, 39}, {true, 0.f, 51}, {true, 1.f, 0}};
	// v = 0.5 gives floor(0.5 x 79) = 39. In the inverted variant, v = 0 gives 52 / 80 = 0.65 and
	// floor(0.65 x 79) = 51, while v = 1 gives 0.
	for (const auto& c : cases)
	{
		// 80 sub-images of 10 x 5 stacked vertically. The red channel of the centre pixel, divided
		// by 3, identifies the one drawn.
		CVuMeterEx meter (CRect (0, 0, 10, 5), strip (10, 5, 80), solid (10, 5, kOff), 80,
		                  c.inverted, true, CVuMeter::kVertical);
		// The sub-image size and count are written straight into the fields before drawing.
		meter.m_dImageHeight = 5;
		meter.m_dImageCount = 80;
		meter.setValue (c.v);
		Drawn d = draw (meter, 10, 5);
		EXPECT_EQ (d.at (5, 2) >> 16, static_cast<uint32_t> (3 * c.subImage))
		    << c.inverted << " " << c.v;
	}
}

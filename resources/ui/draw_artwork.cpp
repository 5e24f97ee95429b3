// Draws the editor's artwork: the amplifier panel, four film-strip knobs, the toggle
// switch, the slider parts and the LED strips. Deterministic; writes PNGs into the
// folder given as the only argument.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Each knob image is a vertical strip of 80 frames, each a 42-pixel square, so 42 × 3360 pixels in
// all.
constexpr int kKnobFrames = 80;
constexpr int kKnobSize = 42;
// Cairo's y axis points down, so 135° is down-left; travel ends at 135 + 270 = 405°, the same as
// 45°, down-right, passing straight up at 270° halfway.
constexpr double kKnobStart = 135; // degrees, clockwise on screen
constexpr double kKnobRange = 270;

struct Rgb
{
	double r, g, b;
};

// Small deterministic generator for textures.
class Random
{
public:
	// Linear congruential generator: unsigned arithmetic wraps mod 2^32, and a fixed seed gives
	// the same sequence, hence the same PNGs, on every run.
	explicit Random (uint32_t seed) : m_state (seed) {}
	double next ()
	{
		m_state = m_state * 1664525u + 1013904223u;
		// Drops the low 8 bits, whose periods are short in a power-of-two LCG, and scales the top
		// 24 bits into [0, 1); the largest state gives 16777215 / 16777216, just below 1.
		return (m_state >> 8) / 16777216.0;
	}

private:
	uint32_t m_state;
};

void setRgb (cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba (cr, c.r, c.g, c.b, a); }

// Runs clockwise on screen from the top right, and each corner is a quarter circle centred r in
// from both edges. The new sub-path keeps it from joining the previous point; an r above half of w
// or h makes the arcs cross.
void roundRect (cairo_t* cr, double x, double y, double w, double h, double r)
{
	cairo_new_sub_path (cr);
	cairo_arc (cr, x + w - r, y + r, r, -kPi / 2, 0);
	cairo_arc (cr, x + w - r, y + h - r, r, 0, kPi / 2);
	cairo_arc (cr, x + r, y + h - r, r, kPi / 2, kPi);
	cairo_arc (cr, x + r, y + r, r, kPi, 3 * kPi / 2);
	cairo_close_path (cr);
}

bool save (cairo_surface_t* s, const std::string& folder, const char* name)
{
	// Callers here ignore the result, so a failed write shows only on stderr and main still
	// returns 0.
	std::string path = folder + "/" + name + ".png";
	if (cairo_surface_write_to_png (s, path.c_str ()) != CAIRO_STATUS_SUCCESS)
	{
		std::fprintf (stderr, "cannot write %s\n", path.c_str ());
		return false;
	}
	return true;
}

// ---------------------------------------------------------------- panel

void screw (cairo_t* cr, double x, double y, double angle)
{
	// The head is lit from a point 1.5 pixels up-left, over a shadow disc shifted (0.8, 1)
	// down-right; the slot is 7.6 pixels long along angle, in radians.
	cairo_pattern_t* p = cairo_pattern_create_radial (x - 1.5, y - 1.5, 0.5, x, y, 5.5);
	cairo_pattern_add_color_stop_rgb (p, 0, 0.95, 0.95, 0.92);
	cairo_pattern_add_color_stop_rgb (p, 0.6, 0.62, 0.6, 0.55);
	cairo_pattern_add_color_stop_rgb (p, 1, 0.3, 0.28, 0.25);
	cairo_arc (cr, x + 0.8, y + 1, 5.5, 0, 2 * kPi);
	cairo_set_source_rgba (cr, 0, 0, 0, 0.35);
	cairo_fill (cr);
	cairo_arc (cr, x, y, 5, 0, 2 * kPi);
	cairo_set_source (cr, p);
	cairo_fill (cr);
	cairo_pattern_destroy (p);
	cairo_set_line_width (cr, 1.3);
	cairo_set_source_rgba (cr, 0.15, 0.13, 0.1, 0.9);
	double dx = std::cos (angle) * 3.8, dy = std::sin (angle) * 3.8;
	cairo_move_to (cr, x - dx, y - dy);
	cairo_line_to (cr, x + dx, y + dy);
	cairo_stroke (cr);
}

// Engraved groove: dark line with a light line below it.
void groove (cairo_t* cr, double x, double y, double w, double h, double r)
{
	cairo_set_line_width (cr, 1);
	// The light line sits one pixel lower and is drawn first, so the dark line above reads as a
	// cut; the half-pixel offsets centre the 1-pixel strokes on pixel rows for integer x and y.
	roundRect (cr, x + 0.5, y + 1.5, w, h, r);
	cairo_set_source_rgba (cr, 1, 1, 0.95, 0.45);
	cairo_stroke (cr);
	roundRect (cr, x + 0.5, y + 0.5, w, h, r);
	cairo_set_source_rgba (cr, 0.35, 0.27, 0.15, 0.55);
	cairo_stroke (cr);
}

// A dark recessed window (meters, the mode switches).
void well (cairo_t* cr, double x, double y, double w, double h, double r)
{
	roundRect (cr, x - 1, y - 1, w + 2, h + 2, r + 1);
	cairo_set_source_rgba (cr, 1, 1, 0.95, 0.5);
	cairo_fill (cr);
	// The dark rim is one pixel smaller than the light one on the right and bottom only, and the
	// face then covers all of it but the top and left edge. That leaves dark above and left and
	// light below and right: a recess lit from the top left.
	roundRect (cr, x - 1, y - 1, w + 1, h + 1, r + 1);
	cairo_set_source_rgba (cr, 0.25, 0.18, 0.08, 0.7);
	cairo_fill (cr);
	cairo_pattern_t* p = cairo_pattern_create_linear (0, y, 0, y + h);
	cairo_pattern_add_color_stop_rgb (p, 0, 0.05, 0.045, 0.04);
	cairo_pattern_add_color_stop_rgb (p, 1, 0.13, 0.12, 0.11);
	roundRect (cr, x, y, w, h, r);
	cairo_set_source (cr, p);
	cairo_fill (cr);
	cairo_pattern_destroy (p);
}

// Scale dots around a knob centre, 11 positions over the knob's travel.
void knobScale (cairo_t* cr, double cx, double cy, Rgb colour)
{
	// Eleven dots 27° apart on a 25-pixel radius; the ends and i = 5 are larger, and i = 5 sits at
	// 135 + 135 = 270°, straight above the centre.
	for (int i = 0; i <= 10; ++i)
	{
		double a = (kKnobStart + kKnobRange * i / 10.0) * kPi / 180;
		double r = (i == 0 || i == 10 || i == 5) ? 1.5 : 1.0;
		cairo_arc (cr, cx + std::cos (a) * 25, cy + std::sin (a) * 25, r, 0, 2 * kPi);
		setRgb (cr, colour, 0.85);
		cairo_fill (cr);
	}
}

void drawPanel (const std::string& folder)
{
	const int w = 818, h = 298;
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
	cairo_t* cr = cairo_create (s);
	// One generator feeds the tolex, the brushed rows and the streaks in that order, so any added
	// call to next before them changes every later texture.
	Random rnd (1234);

	// Tolex: near-black, finely grained.
	roundRect (cr, 0, 0, w, h, 9);
	cairo_set_source_rgb (cr, 0.09, 0.08, 0.075);
	cairo_fill (cr);
	cairo_save (cr);
	roundRect (cr, 0, 0, w, h, 9);
	cairo_clip (cr);
	// 9000 specks of 1.2 pixels, about half light brown and half black, each 35 % opaque, clipped
	// to the rounded outline.
	for (int i = 0; i < 9000; ++i)
	{
		double x = rnd.next () * w, y = rnd.next () * h, g = rnd.next ();
		cairo_rectangle (cr, x, y, 1.2, 1.2);
		cairo_set_source_rgba (cr, g > 0.5 ? 0.3 : 0, g > 0.5 ? 0.28 : 0, g > 0.5 ? 0.25 : 0, 0.35);
		cairo_fill (cr);
	}
	cairo_restore (cr);

	// Faceplate: champagne gold with a brushed grain.
	const double fx = 7, fy = 7, fw = w - 14, fh = h - 14;
	cairo_pattern_t* face = cairo_pattern_create_linear (0, fy, 0, fy + fh);
	cairo_pattern_add_color_stop_rgb (face, 0, 0.93, 0.87, 0.72);
	cairo_pattern_add_color_stop_rgb (face, 0.5, 0.86, 0.78, 0.6);
	cairo_pattern_add_color_stop_rgb (face, 1, 0.78, 0.69, 0.5);
	roundRect (cr, fx, fy, fw, fh, 5);
	cairo_set_source (cr, face);
	cairo_fill (cr);
	cairo_pattern_destroy (face);
	cairo_save (cr);
	roundRect (cr, fx, fy, fw, fh, 5);
	cairo_clip (cr);
	// Two draws per row: one picks light or dark, one the alpha of 5 to 10 %, giving a horizontal
	// brushed grain.
	for (int y = static_cast<int> (fy); y < fy + fh; ++y)
	{
		double v = rnd.next ();
		cairo_rectangle (cr, fx, y, fw, 1);
		cairo_set_source_rgba (cr, v > 0.5 ? 1 : 0.3, v > 0.5 ? 0.97 : 0.22, v > 0.5 ? 0.9 : 0.1,
		                       0.05 + 0.05 * rnd.next ());
		cairo_fill (cr);
	}
	// 700 faint light streaks 20 to 140 pixels long and 0.6 high; those running past the right
	// edge are cut by the clip.
	for (int i = 0; i < 700; ++i)
	{
		double x = fx + rnd.next () * fw, y = fy + rnd.next () * fh, len = 20 + 120 * rnd.next ();
		cairo_rectangle (cr, x, y, len, 0.6);
		cairo_set_source_rgba (cr, 1, 0.98, 0.9, 0.08);
		cairo_fill (cr);
	}
	// Bevel: light falls from the top left.
	cairo_set_line_width (cr, 2);
	// Still inside the faceplate clip, which the restore below ends; the light edge runs along top
	// and left, the dark one along right and bottom.
	cairo_move_to (cr, fx + 1, fy + fh);
	cairo_line_to (cr, fx + 1, fy + 1);
	cairo_line_to (cr, fx + fw, fy + 1);
	cairo_set_source_rgba (cr, 1, 1, 0.95, 0.6);
	cairo_stroke (cr);
	cairo_move_to (cr, fx + fw - 1, fy + 1);
	cairo_line_to (cr, fx + fw - 1, fy + fh - 1);
	cairo_line_to (cr, fx + 1, fy + fh - 1);
	cairo_set_source_rgba (cr, 0.3, 0.22, 0.1, 0.6);
	cairo_stroke (cr);
	cairo_restore (cr);
	// Gold piping just inside the tolex.
	cairo_set_line_width (cr, 1.2);
	// Centred 1.5 pixels outside the faceplate, so the 1.2-wide line lies on the tolex between 4.9
	// and 6.1, with the face starting at 7.
	roundRect (cr, fx - 1.5, fy - 1.5, fw + 3, fh + 3, 6);
	cairo_set_source_rgba (cr, 0.75, 0.6, 0.3, 0.9);
	cairo_stroke (cr);

	// Wells behind the meters, and the dark plate of the mode switches.
	well (cr, 31, 44, 75, 93, 4);
	well (cr, 713, 44, 74, 93, 4);
	well (cr, 11, 222, 118, 62, 5);

	// Engraved frames of the cabinet column and the tone-stack corner.
	groove (cr, 243, 131, 104, 148, 6);
	groove (cr, 131, 128, 104, 82, 6);
	groove (cr, 356, 150, 82, 94, 6);
	groove (cr, 697, 157, 106, 80, 6);

	// Scale dots: panel position of each knob's centre.
	const Rgb ink {0.22, 0.16, 0.08};
	// Ten centres in panel pixels, each getting its eleven-dot scale.
	const double knobs[][2] = {{167, 103}, {287, 103}, {382, 103}, {477, 103}, {667, 103},
	                           {612, 143}, {477, 203}, {562, 203}, {646, 201}, {67, 203}};
	for (const auto& k : knobs)
		knobScale (cr, k[0], k[1], ink);

	// Badge behind the brand name.
	cairo_pattern_t* badge = cairo_pattern_create_linear (0, 252, 0, 280);
	cairo_pattern_add_color_stop_rgb (badge, 0, 0.98, 0.86, 0.5);
	cairo_pattern_add_color_stop_rgb (badge, 0.5, 0.83, 0.64, 0.27);
	cairo_pattern_add_color_stop_rgb (badge, 1, 0.62, 0.45, 0.16);
	// The half-pixel origin puts the 1-pixel outline on whole pixels.
	roundRect (cr, 569.5, 251.5, 155, 29, 5);
	cairo_set_source (cr, badge);
	cairo_fill_preserve (cr);
	cairo_pattern_destroy (badge);
	cairo_set_line_width (cr, 1);
	cairo_set_source_rgba (cr, 0.35, 0.24, 0.08, 1);
	cairo_stroke (cr);

	// Each screw's slot has its own angle, in radians.
	screw (cr, 18, 18, 0.6);
	screw (cr, w - 18, 18, 2.1);
	screw (cr, w - 18, h - 18, 1.2);
	screw (cr, 170, h - 18, 0.2);

	cairo_destroy (cr);
	save (s, folder, "container_ferrowind");
	cairo_surface_destroy (s);
}

// ---------------------------------------------------------------- knobs

void shadow (cairo_t* cr, double cx, double cy, double r)
{
	// Four discs, largest first, each 7 % black and offset (1.2, 2); where all four overlap near
	// the knob the shade reaches 1 − 0.93^4 ≈ 25 %, fading out to radius r + 3.2.
	for (int i = 4; i >= 1; --i)
	{
		cairo_arc (cr, cx + 1.2, cy + 2, r + i * 0.8, 0, 2 * kPi);
		cairo_set_source_rgba (cr, 0, 0, 0, 0.07);
		cairo_fill (cr);
	}
}

// Chicken-head pointer knob outline, pointing along angle a.
void chickenPath (cairo_t* cr, double cx, double cy, double a)
{
	// The path is built in a frame rotated by a, with the tip at 17.5 on its x axis, the back at
	// −11.5 and 7.5 to each side; cairo stores the path in device space, so restoring the
	// transform keeps it.
	cairo_save (cr);
	cairo_translate (cr, cx, cy);
	cairo_rotate (cr, a);
	cairo_move_to (cr, 17.5, 0);
	cairo_curve_to (cr, 15, -3.2, 7, -7.5, 0, -7.5);
	cairo_curve_to (cr, -7, -7.5, -11.5, -4, -11.5, 0);
	cairo_curve_to (cr, -11.5, 4, -7, 7.5, 0, 7.5);
	cairo_curve_to (cr, 7, 7.5, 15, 3.2, 17.5, 0);
	cairo_close_path (cr);
	cairo_restore (cr);
}

void drawChicken (cairo_t* cr, double cx, double cy, double a, Rgb body, Rgb line)
{
	// Round base under the pointer.
	shadow (cr, cx, cy, 12);
	cairo_pattern_t* base = cairo_pattern_create_linear (cx - 12, cy - 12, cx + 12, cy + 12);
	// The base gradient runs from body × 1.6 + 0.08 at the top left to body × 0.5; for the black
	// body's 0.1 that is 0.24 down to 0.05.
	cairo_pattern_add_color_stop_rgb (base, 0, body.r * 1.6 + 0.08, body.g * 1.6 + 0.08,
	                                  body.b * 1.6 + 0.08);
	cairo_pattern_add_color_stop_rgb (base, 1, body.r * 0.5, body.g * 0.5, body.b * 0.5);
	cairo_arc (cr, cx, cy, 12.5, 0, 2 * kPi);
	cairo_set_source (cr, base);
	cairo_fill (cr);
	cairo_pattern_destroy (base);
	// Pointer shadow, then the pointer with light from the top left.
	cairo_save (cr);
	// The shadow copy of the pointer is shifted (1, 1.6) down-right, then the translation is
	// undone.
	cairo_translate (cr, 1, 1.6);
	chickenPath (cr, cx, cy, a);
	cairo_set_source_rgba (cr, 0, 0, 0, 0.35);
	cairo_fill (cr);
	cairo_restore (cr);
	cairo_pattern_t* p = cairo_pattern_create_radial (cx - 5, cy - 6, 1, cx, cy, 18);
	// fmin keeps the highlight within range: the red body's 0.35 × 2.4 + 0.25 = 1.09 is clamped to
	// 1.
	cairo_pattern_add_color_stop_rgb (p, 0, std::fmin (1, body.r * 2.4 + 0.25),
	                                  std::fmin (1, body.g * 2.4 + 0.25),
	                                  std::fmin (1, body.b * 2.4 + 0.25));
	cairo_pattern_add_color_stop_rgb (p, 0.45, body.r, body.g, body.b);
	cairo_pattern_add_color_stop_rgb (p, 1, body.r * 0.4, body.g * 0.4, body.b * 0.4);
	chickenPath (cr, cx, cy, a);
	cairo_set_source (cr, p);
	cairo_fill_preserve (cr);
	cairo_pattern_destroy (p);
	cairo_set_line_width (cr, 0.8);
	cairo_set_source_rgba (cr, 0, 0, 0, 0.6);
	cairo_stroke (cr);
	// Inlaid line from the centre to the tip.
	cairo_set_line_width (cr, 2);
	cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
	cairo_move_to (cr, cx + std::cos (a) * 3, cy + std::sin (a) * 3);
	cairo_line_to (cr, cx + std::cos (a) * 15.5, cy + std::sin (a) * 15.5);
	setRgb (cr, line);
	cairo_stroke (cr);
	// Gloss spot that stays put while the knob turns.
	cairo_pattern_t* gloss = cairo_pattern_create_radial (cx - 4, cy - 4, 0, cx - 4, cy - 4, 6);
	cairo_pattern_add_color_stop_rgba (gloss, 0, 1, 1, 1, 0.35);
	cairo_pattern_add_color_stop_rgba (gloss, 1, 1, 1, 1, 0);
	cairo_save (cr);
	chickenPath (cr, cx, cy, a);
	cairo_clip (cr);
	cairo_arc (cr, cx - 4, cy - 4, 6, 0, 2 * kPi);
	cairo_set_source (cr, gloss);
	cairo_fill (cr);
	cairo_restore (cr);
	cairo_pattern_destroy (gloss);
}

// Round knob with a ribbed skirt, a cap and a pointer line.
void drawRound (cairo_t* cr, double cx, double cy, double a, Rgb body, Rgb cap, Rgb line,
                bool metalCap)
{
	shadow (cr, cx, cy, 17);
	// Ribbed skirt: ribs turn with the knob.
	cairo_arc (cr, cx, cy, 17, 0, 2 * kPi);
	cairo_pattern_t* skirt = cairo_pattern_create_linear (cx - 17, cy - 17, cx + 17, cy + 17);
	cairo_pattern_add_color_stop_rgb (skirt, 0, std::fmin (1, body.r * 1.8 + 0.12),
	                                  std::fmin (1, body.g * 1.8 + 0.12),
	                                  std::fmin (1, body.b * 1.8 + 0.12));
	cairo_pattern_add_color_stop_rgb (skirt, 1, body.r * 0.35, body.g * 0.35, body.b * 0.35);
	cairo_set_source (cr, skirt);
	cairo_fill (cr);
	cairo_pattern_destroy (skirt);
	cairo_set_line_width (cr, 1);
	// 36 ribs 10° apart, started at a so they turn from frame to frame; radii 13.5 to 16.8 keep
	// them outside the 12-pixel cap.
	for (int i = 0; i < 36; ++i)
	{
		double r = a + i * 2 * kPi / 36;
		cairo_move_to (cr, cx + std::cos (r) * 13.5, cy + std::sin (r) * 13.5);
		cairo_line_to (cr, cx + std::cos (r) * 16.8, cy + std::sin (r) * 16.8);
		cairo_set_source_rgba (cr, 0, 0, 0, 0.45);
		cairo_stroke (cr);
	}
	cairo_arc (cr, cx, cy, 17, 0, 2 * kPi);
	cairo_set_source_rgba (cr, 0, 0, 0, 0.7);
	cairo_stroke (cr);
	// Cap.
	cairo_pattern_t* c = metalCap ? cairo_pattern_create_linear (cx - 12, cy - 12, cx + 12, cy + 12)
	                              : cairo_pattern_create_radial (cx - 4, cy - 5, 1, cx, cy, 13);
	// v = 0.55 + 0.4 cos(3πt) over seven stops gives 0.95, 0.55, 0.15, 0.55, 0.95, 0.55, 0.15
	// along the diagonal; the gradient ignores a, so the metal sheen stays still.
	if (metalCap)
	{
		for (int i = 0; i <= 6; ++i)
		{
			double t = i / 6.0;
			double v = 0.55 + 0.4 * std::cos (t * kPi * 3);
			cairo_pattern_add_color_stop_rgb (c, t, v * cap.r, v * cap.g, v * cap.b);
		}
	}
	else
	{
		cairo_pattern_add_color_stop_rgb (c, 0, std::fmin (1, cap.r * 2 + 0.25),
		                                  std::fmin (1, cap.g * 2 + 0.25),
		                                  std::fmin (1, cap.b * 2 + 0.25));
		cairo_pattern_add_color_stop_rgb (c, 0.6, cap.r, cap.g, cap.b);
		cairo_pattern_add_color_stop_rgb (c, 1, cap.r * 0.5, cap.g * 0.5, cap.b * 0.5);
	}
	cairo_arc (cr, cx, cy, 12, 0, 2 * kPi);
	cairo_set_source (cr, c);
	cairo_fill_preserve (cr);
	cairo_pattern_destroy (c);
	cairo_set_source_rgba (cr, 0, 0, 0, 0.55);
	cairo_stroke (cr);
	// Pointer line across cap and skirt.
	cairo_set_line_width (cr, 2.2);
	cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
	// The line runs from radius 5 on the cap to 16 on the skirt.
	cairo_move_to (cr, cx + std::cos (a) * 5, cy + std::sin (a) * 5);
	cairo_line_to (cr, cx + std::cos (a) * 16, cy + std::sin (a) * 16);
	setRgb (cr, line);
	cairo_stroke (cr);
}

// In main, each style has its own output strip: chickenhead2, chickenhead3, blackplastic and
// fxknob.
enum class KnobStyle
{
	kBlackChicken,
	kRedChicken,
	kBlackPlastic,
	kEffect,
};

void drawKnob (const std::string& folder, const char* name, KnobStyle style)
{
	cairo_surface_t* s =
	    cairo_image_surface_create (CAIRO_FORMAT_ARGB32, kKnobSize, kKnobSize * kKnobFrames);
	cairo_t* cr = cairo_create (s);
	for (int k = 0; k < kKnobFrames; ++k)
	{
		// 270 / 79 ≈ 3.42° per frame: k = 0 gives 135°, k = 79 gives 405°.
		double a = (kKnobStart + kKnobRange * k / (kKnobFrames - 1)) * kPi / 180;
		// Frame k's cell starts at row 42k and its centre sits 20.5 pixels into it; frame 2's
		// centre is at y = 104.5.
		double cx = 20.5, cy = k * kKnobSize + 20.5;
		switch (style)
		{
			case KnobStyle::kBlackChicken:
				drawChicken (cr, cx, cy, a, {0.1, 0.1, 0.1}, {0.96, 0.94, 0.88});
				break;
			case KnobStyle::kRedChicken:
				drawChicken (cr, cx, cy, a, {0.35, 0.07, 0.05}, {0.97, 0.92, 0.8});
				break;
			case KnobStyle::kBlackPlastic:
				drawRound (cr, cx, cy, a, {0.08, 0.08, 0.08}, {0.85, 0.85, 0.86},
				           {0.98, 0.98, 0.98}, true);
				break;
			case KnobStyle::kEffect:
				drawRound (cr, cx, cy, a, {0.05, 0.05, 0.05}, {0.8, 0.45, 0.05}, {0.05, 0.03, 0.02},
				           false);
				break;
		}
	}
	cairo_destroy (cr);
	save (s, folder, name);
	cairo_surface_destroy (s);
}

// ---------------------------------------------------------------- toggle switch

void drawToggle (const std::string& folder)
{
	// Two 42-pixel frames stacked, 42 × 84; dir flips the lever between them.
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, 42, 84);
	cairo_t* cr = cairo_create (s);
	for (int frame = 0; frame < 2; ++frame)
	{
		double cx = 21, cy = frame * 42 + 21;
		double dir = frame == 0 ? 1 : -1; // off: lever down, on: lever up
		// Hex nut.
		cairo_new_path (cr);
		// Hexagon corners at 30° + 60° i, radius 9.5, first drawn as a shadow shifted (1, 1.5);
		// the first line_to on an empty path acts as a move_to.
		for (int i = 0; i < 6; ++i)
		{
			double a = kPi / 6 + i * kPi / 3;
			cairo_line_to (cr, cx + 1 + std::cos (a) * 9.5, cy + 1.5 + std::sin (a) * 9.5);
		}
		cairo_close_path (cr);
		cairo_set_source_rgba (cr, 0, 0, 0, 0.3);
		cairo_fill (cr);
		cairo_pattern_t* nut = cairo_pattern_create_linear (cx - 9, cy - 9, cx + 9, cy + 9);
		cairo_pattern_add_color_stop_rgb (nut, 0, 0.97, 0.97, 0.97);
		cairo_pattern_add_color_stop_rgb (nut, 0.5, 0.62, 0.63, 0.65);
		cairo_pattern_add_color_stop_rgb (nut, 1, 0.32, 0.33, 0.35);
		for (int i = 0; i < 6; ++i)
		{
			double a = kPi / 6 + i * kPi / 3;
			cairo_line_to (cr, cx + std::cos (a) * 9.5, cy + std::sin (a) * 9.5);
		}
		cairo_close_path (cr);
		cairo_set_source (cr, nut);
		cairo_fill_preserve (cr);
		cairo_pattern_destroy (nut);
		cairo_set_line_width (cr, 0.8);
		cairo_set_source_rgba (cr, 0.15, 0.15, 0.15, 0.8);
		cairo_stroke (cr);
		// Bushing.
		cairo_arc (cr, cx, cy, 5.2, 0, 2 * kPi);
		cairo_set_source_rgb (cr, 0.2, 0.2, 0.21);
		cairo_fill (cr);
		// Lever shadow, then the chrome bat.
		double tipY = cy + dir * 17;
		// tipY lies 17 pixels below the centre in frame 0 and above it in frame 1.
		cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
		cairo_set_line_width (cr, 5);
		cairo_move_to (cr, cx + 2, cy + 2);
		cairo_line_to (cr, cx + 2.5, tipY + 2.5);
		cairo_set_source_rgba (cr, 0, 0, 0, 0.35);
		cairo_stroke (cr);
		// Horizontal gradient across the 6-pixel bat, brightest at 35 %, so it reads as a chrome
		// cylinder.
		cairo_pattern_t* bat = cairo_pattern_create_linear (cx - 3, 0, cx + 3, 0);
		cairo_pattern_add_color_stop_rgb (bat, 0, 0.55, 0.56, 0.58);
		cairo_pattern_add_color_stop_rgb (bat, 0.35, 1, 1, 1);
		cairo_pattern_add_color_stop_rgb (bat, 1, 0.35, 0.36, 0.38);
		cairo_move_to (cr, cx - 2.2, cy);
		cairo_line_to (cr, cx - 3, tipY);
		cairo_line_to (cr, cx + 3, tipY);
		cairo_line_to (cr, cx + 2.2, cy);
		cairo_close_path (cr);
		cairo_set_source (cr, bat);
		cairo_fill (cr);
		cairo_pattern_destroy (bat);
		cairo_pattern_t* ball =
		    cairo_pattern_create_radial (cx - 1.5, tipY - 1.5, 0.3, cx, tipY, 4);
		cairo_pattern_add_color_stop_rgb (ball, 0, 1, 1, 1);
		cairo_pattern_add_color_stop_rgb (ball, 1, 0.4, 0.41, 0.43);
		cairo_arc (cr, cx, tipY, 3.8, 0, 2 * kPi);
		cairo_set_source (cr, ball);
		cairo_fill (cr);
		cairo_pattern_destroy (ball);
	}
	cairo_destroy (cr);
	save (s, folder, "medtoggleswitch");
	cairo_surface_destroy (s);
}

// ---------------------------------------------------------------- slider

void drawSlider (const std::string& folder)
{
	// Track strip of 12 × 43: a light copy shifted (0.5, 0.5) under the dark slot, then tick marks
	// on either side.
	cairo_surface_t* track = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, 12, 43);
	cairo_t* cr = cairo_create (track);
	roundRect (cr, 3.5, 1.5, 5, 40, 2.5);
	cairo_set_source_rgba (cr, 1, 1, 0.95, 0.6);
	cairo_fill (cr);
	roundRect (cr, 3, 1, 5, 40, 2.5);
	cairo_set_source_rgb (cr, 0.05, 0.04, 0.03);
	cairo_fill (cr);
	cairo_set_line_width (cr, 1);
	for (int i = 0; i <= 4; ++i)
	{
		// Five tick pairs at y 7, 14.25, 21.5, 28.75 and 36, each drawn at y + 0.5; all are
		// stroked together after the loop.
		double y = 7 + i * 7.25;
		cairo_move_to (cr, 0, y + 0.5);
		cairo_line_to (cr, 2, y + 0.5);
		cairo_move_to (cr, 10, y + 0.5);
		cairo_line_to (cr, 12, y + 0.5);
	}
	cairo_set_source_rgba (cr, 0.25, 0.18, 0.08, 0.8);
	cairo_stroke (cr);
	cairo_destroy (cr);
	save (track, folder, "vsbackshort56");
	cairo_surface_destroy (track);

	cairo_surface_t* handle = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, 12, 12);
	cr = cairo_create (handle);
	// Handle of 12 × 12: a shadow shifted (0.5, 1.5) from the body, the gradient body, then a dark
	// centre line.
	roundRect (cr, 1, 2, 11, 10, 2);
	cairo_set_source_rgba (cr, 0, 0, 0, 0.4);
	cairo_fill (cr);
	cairo_pattern_t* p = cairo_pattern_create_linear (0, 0.5, 0, 11);
	cairo_pattern_add_color_stop_rgb (p, 0, 0.98, 0.98, 0.97);
	cairo_pattern_add_color_stop_rgb (p, 0.5, 0.7, 0.71, 0.72);
	cairo_pattern_add_color_stop_rgb (p, 1, 0.4, 0.41, 0.42);
	roundRect (cr, 0.5, 0.5, 11, 10.5, 2);
	cairo_set_source (cr, p);
	cairo_fill_preserve (cr);
	cairo_pattern_destroy (p);
	cairo_set_line_width (cr, 1);
	cairo_set_source_rgba (cr, 0.1, 0.1, 0.1, 0.8);
	cairo_stroke (cr);
	cairo_rectangle (cr, 1.5, 5, 9, 1.2);
	cairo_set_source_rgb (cr, 0.1, 0.1, 0.1);
	cairo_fill (cr);
	cairo_destroy (cr);
	save (handle, folder, "vshandsmall56");
	cairo_surface_destroy (handle);
}

// ---------------------------------------------------------------- LED strips

// LED colour by its place from the bottom (0 lowest).
Rgb ledColour (int fromBottom)
{
	// For the 20-LED strip: places 0 to 11 are green, 12 to 16 amber, 17 to 19 red.
	if (fromBottom >= 17)
		return {1, 0.12, 0.08};
	if (fromBottom >= 12)
		return {1, 0.78, 0.1};
	return {0.25, 1, 0.2};
}

void drawLeds (const std::string& folder, bool lit)
{
	const int w = 17, h = 85, n = 20;
	// RGB24 has no alpha, so the strip is opaque, with its background painted dark first.
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_RGB24, w, h);
	cairo_t* cr = cairo_create (s);
	cairo_set_source_rgb (cr, 0.06, 0.055, 0.05);
	cairo_paint (cr);
	for (int j = 0; j < n; ++j)
	{
		// Row boundaries of LED j counted from the top, as the meter rounds them.
		int top = static_cast<int> (j * 85.0 / n + 0.5);
		// Rounding j × 4.25 to the nearest row gives bounds 0, 4, 9, 13, 17, 21 and so on; heights
		// repeat 4, 5, 4, 4, and the 20 LEDs fill all 85 rows.
		int bottom = static_cast<int> ((j + 1) * 85.0 / n + 0.5);
		// j counts from the top, so n − 1 − j is the place from the bottom; j = 0 is place 19,
		// red.
		Rgb c = ledColour (n - 1 - j);
		// 1.2 of each cell is left dark as the gap between LEDs.
		double y = top + 0.5, hh = bottom - top - 1.2;
		if (lit)
		{
			// Lit: a 35 % glow 1.5 pixels wider on each side, the full-colour body, then a white
			// highlight line at its top.
			roundRect (cr, 1.5, y - 0.3, 14, hh + 0.6, 1.2);
			setRgb (cr, c, 0.35);
			cairo_fill (cr);
			roundRect (cr, 3, y, 11, hh, 1);
			setRgb (cr, c);
			cairo_fill (cr);
			cairo_rectangle (cr, 4, y + 0.3, 9, 1);
			cairo_set_source_rgba (cr, 1, 1, 1, 0.55);
			cairo_fill (cr);
		}
		else
		{
			roundRect (cr, 3, y, 11, hh, 1);
			// Unlit: the same body at 22 % of its colour.
			setRgb (cr, {c.r * 0.22, c.g * 0.22, c.b * 0.22});
			cairo_fill (cr);
		}
	}
	cairo_destroy (cr);
	save (s, folder, lit ? "vuledon" : "vuledoff");
	cairo_surface_destroy (s);
}

} // namespace

int main (int argc, char** argv)
{
	// Any other argument count prints the usage and returns 2.
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
		return 2;
	}
	std::string folder = argv[1];
	drawPanel (folder);
	drawKnob (folder, "chickenhead2", KnobStyle::kBlackChicken);
	drawKnob (folder, "chickenhead3", KnobStyle::kRedChicken);
	drawKnob (folder, "blackplastic", KnobStyle::kBlackPlastic);
	drawKnob (folder, "fxknob", KnobStyle::kEffect);
	drawToggle (folder);
	drawSlider (folder);
	drawLeds (folder, true);
	drawLeds (folder, false);
	return 0;
}

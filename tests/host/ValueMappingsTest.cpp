/*
 * Checks the host-side value mappings: the fast base-2 approximations against the exact library
 * functions, and the normalized and plain conversions and text handling of the volt-octave, log,
 * peak, linear and list parameters. It also checks the taper functions that turn a host's
 * normalized value into a fraction of the range and a preset value back into a normalized one.
 * Each test builds its own parameters and shares no state with the others.
 */
#include "host/Parameters.h"
#include "host/ValueMappings.h"

#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace Rave2RAV3 {
namespace {

// Turns a null-terminated String128 into a std::string for comparisons and failure messages; each
// code unit at or above 0x80 becomes '?', so only ASCII text compares exactly.
std::string text (const Steinberg::Vst::String128 s)
{
	std::string out;
	for (int i = 0; s[i]; ++i)
		out += s[i] < 0x80 ? static_cast<char> (s[i]) : '?';
	return out;
}

TEST (FastBase2, TracksTheExactFunctionsClosely)
{
	// log2 is held to an absolute 1e-4, pow2 to a ratio within 1e-4, because results from 2^-20 to
	// 2^5.4 span many orders of magnitude.
	for (float x : {0.02f, 0.5f, 1.0f, 3.0f, 8.0f, 43.75f, 1000.0f})
		EXPECT_NEAR (fastlog2 (x), std::log2 (x), 1e-4) << x;
	for (float p : {-20.0f, -3.5f, -0.25f, 0.0f, 0.5f, 2.0f, 5.4f})
		EXPECT_NEAR (fastpow2 (p) / std::exp2 (p), 1.0, 1e-4) << p;
	// Below -126 the input is clamped.
	const float a = fastpow2 (-200.0f), b = fastpow2 (-126.0f);
	// memcmp compares the two floats bit for bit, so the clamp must give exactly the -126 result,
	// not merely a close one.
	EXPECT_EQ (std::memcmp (&a, &b, sizeof a), 0);
}

TEST (VoltOctaveParameter, ExponentialOverTheRange)
{
	const Steinberg::UString128 title ("Gain");
	VoltOctaveParameter gain (title, 0, nullptr, 0.02, 1.0, 0.5, 0, 1, 0);
	EXPECT_NEAR (gain.toNormalized (0.02), 0.0, 1e-4);
	EXPECT_NEAR (gain.toNormalized (1.0), 1.0, 1e-4);
	// Normalized 0.5 maps to the geometric mean of the ends, sqrt(0.02 * 1.0), about 0.1414, which
	// is why fromString("0.1414") below gives about 0.5.
	EXPECT_NEAR (gain.toPlain (0.5), std::sqrt (0.02), 1e-3); // geometric mean
	EXPECT_NEAR (gain.toPlain (gain.toNormalized (0.3)), 0.3, 1e-4);
	// The default 0.5 sits log2(25) / log2(50), about 0.823, of the way up the exponential scale.
	EXPECT_NEAR (gain.getInfo ().defaultNormalizedValue,
	             std::log2 (0.5 / 0.02) / std::log2 (1.0 / 0.02), 1e-4);
	gain.setPrecision (2);
	Steinberg::Vst::String128 s {};
	gain.toString (1.0, s);
	EXPECT_EQ (text (s), "1.00");
	double n = 0;
	ASSERT_TRUE (gain.fromString (Steinberg::UString128 ("0.1414"), n));
	EXPECT_NEAR (n, 0.5, 1e-3);
	EXPECT_FALSE (gain.fromString (Steinberg::UString128 ("loud"), n));
}

TEST (LogParameter, FortyEightDecibelSpan)
{
	LogParameter p (Steinberg::UString128 ("Level"), 3, nullptr, 10.0, 110.0, 110.0, 0, 1, 0);
	EXPECT_EQ (p.toPlain (0.0), 10.0);
	// A normalized value below 0 gives the bottom of the range.
	EXPECT_EQ (p.toPlain (-0.5), 10.0);
	EXPECT_NEAR (p.toPlain (1.0), 110.0, 1e-9);
	// The bottom of the range sits 48 dB down, not at 0.
	EXPECT_NEAR (p.toNormalized (10.0), std::pow (10.0, -48.0 / 20.0), 1e-6);
	EXPECT_NEAR (p.toPlain (p.toNormalized (60.0)), 60.0, 1e-3);
}

TEST (PeakParameter, ShowsDecibelsAndRefusesText)
{
	PeakParameter meter (2, 51, Steinberg::UString128 ("InL"));
	EXPECT_EQ (meter.getNormalized (), 1.0);
	EXPECT_EQ (meter.getInfo ().defaultNormalizedValue, 0.5);
	Steinberg::Vst::String128 s {};
	meter.toString (0.5, s);
	// 20 * log10(0.5) is -6.0206, shown to three decimals.
	EXPECT_EQ (text (s), "-6.021");
	meter.toString (0.0001, s);
	// 0.0001 shows as a minus sign and the infinity sign, then the terminator.
	EXPECT_EQ (s[0], u'-');
	EXPECT_EQ (s[1], u'\u221E');
	EXPECT_EQ (s[2], 0);
	double n = 0;
	EXPECT_FALSE (meter.fromString (Steinberg::UString128 ("-3"), n));
}

// Typed text, as hosts pass it from a value field, for every parameter class the host creates:
// a finite number, with the parameter's own units at most, taken as the nearer end of the range
// when outside it; everything else is refused and leaves the value alone.
TEST (TypedValues, StrictNumbersClampedToTheRange)
{
	using Steinberg::UString128;
	LogParameter log (UString128 ("Level"), 1, UString128 ("dB"), 10.0, 110.0, 60.0, 0, 1, 0);
	VoltOctaveParameter volt (UString128 ("TS Freq"), 2, UString128 ("Hz"), 80.0, 3500.0, 420.0, 0,
	                          1, 0);
	VoltOctaveParameter gain (UString128 ("Gain"), 3, nullptr, 0.02, 1.0, 0.5, 0, 1, 0);
	LinearParameter linear (UString128 ("MHP Freq"), 4, UString128 ("Hz"), 50.0, 350.0, 115.0, 0, 1,
	                        0);
	LinearParameter bipolar (UString128 ("Push 2"), 5, UString128 (""), -5.0, 5.0, 5.0, 0, 1, 0);
	// kMin and kMax mean the typed number lies outside the range and must land on that end; the
	// case's value field is read only for kValue.
	enum Expect
	{
		kRefused,
		kValue, // the typed number itself
		kMin,
		kMax,
	};
	struct Case
	{
		Steinberg::Vst::Parameter* parameter;
		double min, max;
		const char* text;
		Expect expect;
		double value;
	} cases[] = {
	    {&log, 10, 110, "60", kValue, 60},
	    {&log, 10, 110, " 42.5 dB ", kValue, 42.5},
	    {&log, 10, 110, "-1", kMin, 0},
	    {&log, 10, 110, "1e9", kMax, 0},
	    {&log, 10, 110, "60 Hz", kRefused, 0},
	    {&volt, 80, 3500, "420", kValue, 420},
	    {&volt, 80, 3500, "420 Hz", kValue, 420},
	    {&volt, 80, 3500, "420hz", kValue, 420},
	    {&volt, 80, 3500, "420 kHz", kRefused, 0},
	    {&volt, 80, 3500, "3500", kMax, 0},
	    {&volt, 80, 3500, "99999", kMax, 0},
	    {&volt, 80, 3500, "0", kMin, 0},
	    {&gain, 0.02, 1, "0,3", kValue, 0.3},
	    {&gain, 0.02, 1, "+0.3", kValue, 0.3},
	    {&gain, 0.02, 1, "-1", kMin, 0},
	    {&gain, 0.02, 1, "1", kMax, 0},
	    {&gain, 0.02, 1, "0.3 Hz", kRefused, 0},
	    {&linear, 50, 350, "115 Hz", kValue, 115},
	    {&linear, 50, 350, "-1e300", kMin, 0},
	    {&linear, 50, 350, "351", kMax, 0},
	    {&bipolar, -5, 5, "-2.5", kValue, -2.5},
	    {&bipolar, -5, 5, "12abc", kRefused, 0},
	    {&bipolar, -5, 5, "1e400", kRefused, 0},
	};
	// Refused by every parameter: empty or blank text, NaN and infinity spellings, hex, a lone
	// sign or exponent, a doubled sign and two numbers.
	const char* neverNumbers[] = {"",     "   ", "nan", "NaN",  "inf", "-inf", "infinity",
	                              "loud", "-",   "1e",  "0x10", "--1", "1 2"};
	std::vector<Case> all (std::begin (cases), std::end (cases));
	for (Steinberg::Vst::Parameter* p :
	     std::initializer_list<Steinberg::Vst::Parameter*> {&log, &volt, &gain, &linear, &bipolar})
		for (const char* text : neverNumbers)
			all.push_back ({p, 0, 0, text, kRefused, 0});

	for (const Case& c : all)
	{
		const std::string what =
		    text (c.parameter->getInfo ().title) + " \"" + std::string (c.text) + "\"";
		// -7 lies outside any normalized value, so finding it unchanged shows that a refusal wrote
		// nothing.
		double n = -7;
		const bool accepted = c.parameter->fromString (UString128 (c.text), n);
		ASSERT_EQ (accepted, c.expect != kRefused) << what;
		if (!accepted)
		{
			EXPECT_EQ (n, -7) << what;
			continue;
		}
		ASSERT_TRUE (n >= 0.0 && n <= 1.0) << what << ": " << n;
		const double plain = c.parameter->toPlain (n);
		const double expected = c.expect == kValue ? c.value : (c.expect == kMin ? c.min : c.max);
		// The tolerance scales with the span: 1e-4 * (110 - 10) = 0.01 for the dB level, 1e-4 *
		// 0.98 for gain.
		EXPECT_NEAR (plain, expected, 1e-4 * (c.max - c.min)) << what;
	}

	// Lists take one of their entries exactly; a meter takes nothing.
	Steinberg::Vst::StringListParameter list (UString128 ("Cab Sw"), 6);
	list.appendString (UString128 ("OFF"));
	list.appendString (UString128 ("ON"));
	PeakParameter meter (2, 51, UString128 ("InL"));
	double n = -7;
	ASSERT_TRUE (list.fromString (UString128 ("ON"), n));
	EXPECT_EQ (n, 1.0);
	// Matching is exact and case-sensitive: "on" and "ONE" are refused, and "1" is not taken as an
	// index.
	for (const char* text : {"", "nan", "1", "on", "ONE"})
		EXPECT_FALSE (list.fromString (UString128 (text), n)) << text;
	for (const char* text : {"", "nan", "-6", "0.5"})
		EXPECT_FALSE (meter.fromString (UString128 (text), n)) << text;
}

TEST (Tapers, HostValueToFractionAndPresetInverse)
{
	const TaperInfo linear {false, false, -5.0f, 5.0f};
	const TaperInfo volt {false, true, 0.02f, 1.0f};
	const TaperInfo log {true, false, 0.0f, 1.0f};
	struct Case
	{
		TaperInfo taper;
		double n;
		double fraction;
	} cases[] = {
	    {linear, 0.3, 0.3},
	    {volt, 0.0, 0.0},
	    {volt, 1.0, 1.0},
	    {volt, 0.5, (std::sqrt (0.02) - 0.02) / 0.98},
	    {log, 0.0, 0.0},
	    {log, 1.0, 1.0},
	    {log, 0.5, std::log10 (5.5)},
	};
	// For the volt taper, 0.5 gives (sqrt(0.02) - 0.02) / 0.98, about 0.1239, which is the
	// geometric mean 0.1414 as a fraction of the 0.02 to 1 span; the log taper's 0.5 gives
	// log10(5.5), about 0.740.
	for (const auto& c : cases)
		EXPECT_NEAR (hostValueToFraction (c.taper, c.n), c.fraction, 2e-4) << c.n;

	// A preset's cooked value maps to the normalized value that the host taper brings back.
	for (double cooked : {0.02, 0.0625, 0.5, 1.0})
	{
		const double n = presetValueToNormalized (volt, cooked);
		// The fraction is scaled back to 0.02 to 1 by hand, so this holds presetValueToNormalized
		// to be the inverse of hostValueToFraction for the volt taper.
		const double back = 0.02 + 0.98 * hostValueToFraction (volt, n);
		EXPECT_NEAR (back, cooked, 1e-4 * cooked + 1e-5);
	}
	EXPECT_NEAR (presetValueToNormalized (log, 1.0), 1.0, 1e-6);
	// 2.5 in -5 to 5 is 7.5 / 10 = 0.75 of the way up.
	EXPECT_NEAR (presetValueToNormalized (linear, 2.5), 0.75, 1e-6);
}

} // namespace
} // namespace Rave2RAV3

/*
 * Turns a tone-stack model number and knob positions into the coefficients of its analogue
 * transfer function. toneStackTransferFunction checks the index and derives one Positions record:
 * the raw knobs, the treble and bass tapered by toneStackTaper, and J from the slope shift. It
 * then clears h, copies order and scale from the model's kModels entry, and calls that entry's
 * function to write the b and a polynomials. For BASS it calls the entry's own BASS function when
 * one exists, otherwise it applies scaleFrequency(2) to the GUITAR result. The model functions
 * keep no state and write only into h.
 */
#include "dsp/ToneStackModels.h"

namespace Ferrowind::Dsp {

// Coefficient polynomials of the tone stacks, GUITAR capacitor values. T, M, B, S are the treble,
// mids, bass and slope-shift knobs, Tp and Bp the tapered treble and bass, J the slope position of
// model 2. Several networks come with numerator and denominator negated throughout; H is the same.

namespace {

// Knob values handed to every model function, so that all fifteen share one signature and kModels
// can hold plain function pointers.
struct Positions
{
	// T, M, B and S come straight from the caller; Tp, Bp and J are derived in
	// toneStackTransferFunction before any model runs.
	double T, M, B, S, Tp, Bp, J;
};

using ModelFunction = void (*) (const Positions&, TransferFunction&);

// 0 "Classic_M"
void classicM (const Positions& p, TransferFunction& h)
{
	// Every model unpacks all seven names and uses only some, hence [[maybe_unused]]; this model
	// writes b0..b3 and a0..a3 and leaves b4 and a4 at the zero set before the call.
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	h.b[3] = -2.42220704e-11 * M - 3.63331056e-11 * T * S - 1.1010032e-9 * Bp * M +
	         2.42220704e-11 * M * M - 3.63331056e-12 * M * S - 1.6515048e-9 * T * Bp * S -
	         1.6515048e-10 * Bp * M * S + 3.63331056e-11 * T * M * S + 3.63331056e-12 * M * M * S;
	h.b[2] = -5.00456e-8 - 2.2748e-6 * Bp - 2.8930616e-7 * M - 1.501368e-8 * S -
	         1.501368e-7 * T * S - 1.087548e-5 * Bp * M - 6.8244e-7 * Bp * S + 2.3926056e-7 * M * M;
	h.b[1] = -0.00049434 - 0.0001034 * T - 0.02247 * Bp - 0.000484 * M;
	// With b0 zero, H(0) = 0 / a0, so this network passes no DC at any knob setting.
	h.b[0] = 0;
	h.a[3] = -2.42220704e-11 * M - 3.63331056e-11 * S - 1.1010032e-9 * Bp * M -
	         1.6515048e-9 * Bp * S + 2.42220704e-11 * M * M + 3.269979504e-11 * M * S -
	         1.6515048e-10 * Bp * M * S + 3.63331056e-12 * M * M * S;
	h.a[2] = -5.00456e-8 - 2.2748e-6 * Bp - 2.8930616e-7 * M - 5.1653448e-7 * S -
	         1.087548e-5 * Bp * M - 1.665444e-5 * Bp * S + 2.3926056e-7 * M * M +
	         3.51384e-7 * M * S;
	h.a[1] = -0.00059774 - 0.02247 * Bp - 0.000484 * M - 0.001452 * S;
	h.a[0] = -1;
}

// 1 "Classic_F"
void classicF (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// Written without the negation: a0 is 1 and every other term is positive, and again b0 = 0, so
	// nothing passes at DC.
	h.b[3] = 7.34375e-10 * B * M + 7.34375e-9 * T * B * S + 2.9375e-10 * B * M * S;
	h.b[2] = 1.5625e-6 * B + 9.1875e-8 * M + 9.1875e-7 * T * S + 1.1779375e-5 * B * M +
	         9.1875e-7 * B * S + 3.675e-8 * M * S;
	h.b[1] = 6.25e-5 * T + 0.0250625 * B + 0.0014725 * M;
	h.b[0] = 0;
	h.a[3] = 2.790625e-9 * B + 7.34375e-10 * B * M + 8.46e-9 * B * S + 2.9375e-10 * B * M * S;
	h.a[2] = 3.49125e-7 + 4.6324125e-5 * B + 9.1875e-8 * M + 1.0584e-6 * S + 1.1779375e-5 * B * M +
	         0.00011841875 * B * S + 3.675e-8 * M * S;
	h.a[1] = 0.005658 + 0.0250625 * B + 0.0014725 * M + 0.0147 * S;
	h.a[0] = 1;
}

// 2 "Classic_J", GUITAR
void classicJGuitar (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// One of the two fourth-order models (order 4 in kModels), so b4 and a4 are written and
	// evaluate adds them; it is also the only GUITAR network that reads J.
	h.b[4] = -5.280853072e-7 * T * B + 5.280853072e-7 * T * B * B + 4.80077552e-7 * T * T * B -
	         1.186073952e-6 * T * B * J - 4.80077552e-7 * T * T * B * B +
	         1.186073952e-6 * T * B * B * J;
	h.b[3] = -0.000112358576 * T - 0.000112358576 * B + 0.00010214416 * T * T +
	         0.000112358576 * B * B - 0.003941863304 * T * B - 0.00025235616 * B * J -
	         0.00025235616 * T * J + 0.00327762584 * T * B * B + 0.00210597224 * T * T * B +
	         0.00025235616 * B * B * J - 0.01337629024 * T * B * J - 0.00150212 * T * T * B * B +
	         0.01188442 * T * B * B * J;
	h.b[2] = -0.02390608 - 0.5110404 * T - 0.86042712 * B - 0.0536928 * J + 0.150212 * T * T +
	         0.7191 * B * B - 8.5214008 * T * B - 2.8460192 * B * J - 2.580112 * T * J +
	         5.0854 * T * B * B + 2.209 * T * T * B + 2.5286 * B * B * J;
	h.b[1] = -113.356 - 287.64 * T - 1908.4 * B - 548.96 * J + 1150 * B * B - 4230 * T * B;
	// At DC, H = b0 / a0 = (68000 + 1000000 B) / 1168000: bass at 1 gives about 0.914, and bass at
	// 0.01 gives 78000 / 1168000, about 0.067.
	h.b[0] = -68000 - 1000000 * B;
	h.a[4] = -4.80077552e-8 * B + 4.80077552e-8 * B * B - 1.186073952e-6 * T * B -
	         1.186073952e-6 * B * J + 1.186073952e-6 * T * B * B + 1.186073952e-6 * T * T * B +
	         1.186073952e-6 * B * B * J - 1.186073952e-6 * T * T * B * B;
	h.a[3] = -1.0214416e-5 - 0.00025235616 * T - 0.00128130836 * B - 0.00025235616 * J +
	         0.00025235616 * T * T + 0.001220923136 * B * B - 0.01564749568 * T * B -
	         0.016152208 * B * J + 0.01415562544 * T * B * B + 0.01337629024 * T * T * B +
	         0.01466033776 * B * B * J - 0.01188442 * T * T * B * B;
	// a2 follows the slope position J like every other coefficient of this network: a quarter of the
	// BASS a2 with J for M. The J-free form sometimes given for it is this one frozen at J = 1.
	h.a[2] = -0.24283208 - 3.0633472 * T - 7.80785432 * B - 3.1707328 * J + 2.580112 * T * T +
	         7.27842 * B * B - 25.6141728 * T * B - 31.3062112 * B * J + 22.7574 * T * B * B +
	         27.8146 * B * B * J;
	h.a[1] = -1049.916 - 4940.64 * T - 11390.8 * B - 6038.56 * J + 10550 * B * B;
	h.a[0] = -1168000;
}

// 2 "Classic_J", BASS
void classicJBass (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// Matches classicJGuitar with the s^p terms multiplied by 2^p and the mids knob M where that
	// one has J, for instance b1's constant -226.712 = 2 × -113.356 and a2's -0.97132832 = 4 ×
	// -0.24283208; because of the substitution, scaleFrequency alone cannot produce it, so kModels
	// names it as model 2's BASS function.
	h.b[4] = -8.4493649152e-6 * T * B + 8.4493649152e-6 * T * B * B + 7.681240832e-6 * T * T * B -
	         1.8977183232e-5 * T * B * M - 7.681240832e-6 * T * T * B * B +
	         1.8977183232e-5 * T * B * B * M;
	h.b[3] = -0.000898868608 * T - 0.000898868608 * B + 0.00081715328 * T * T +
	         0.000898868608 * B * B - 0.031534906432 * T * B - 0.00201884928 * B * M -
	         0.00201884928 * T * M + 0.02622100672 * T * B * B + 0.01684777792 * T * T * B +
	         0.00201884928 * B * B * M - 0.10701032192 * T * B * M - 0.01201696 * T * T * B * B +
	         0.09507536 * T * B * B * M;
	h.b[2] = -0.09562432 - 2.0441616 * T - 3.44170848 * B - 0.2147712 * M + 0.600848 * T * T +
	         2.8764 * B * B - 34.0856032 * T * B - 11.3840768 * B * M - 10.320448 * T * M +
	         20.3416 * T * B * B + 8.836 * T * T * B + 10.1144 * B * B * M;
	h.b[1] = -226.712 - 575.28 * T - 3816.8 * B - 1097.92 * M + 2300 * B * B - 8460 * T * B;
	// b0 and a0 equal the GUITAR ones, since the s^0 terms are multiplied by 2^0 = 1.
	h.b[0] = -68000 - 1000000 * B;
	h.a[4] = -7.681240832e-7 * B + 7.681240832e-7 * B * B - 1.8977183232e-5 * T * B -
	         1.8977183232e-5 * B * M + 1.8977183232e-5 * T * B * B + 1.8977183232e-5 * T * T * B +
	         1.8977183232e-5 * B * B * M - 1.8977183232e-5 * T * T * B * B;
	h.a[3] = -8.1715328e-5 - 0.00201884928 * T - 0.01025046688 * B - 0.00201884928 * M +
	         0.00201884928 * T * T + 0.009767385088 * B * B - 0.12517996544 * T * B -
	         0.129217664 * B * M + 0.11324500352 * T * B * B + 0.10701032192 * T * T * B +
	         0.11728270208 * B * B * M - 0.09507536 * T * T * B * B;
	h.a[2] = -0.97132832 - 12.2533888 * T - 31.23141728 * B - 12.6829312 * M + 10.320448 * T * T +
	         29.11368 * B * B - 102.4566912 * T * B - 125.2248448 * B * M + 91.0296 * T * B * B +
	         111.2584 * B * B * M;
	h.a[1] = -2099.832 - 9881.28 * T - 22781.6 * B - 12077.12 * M + 21100 * B * B;
	h.a[0] = -1168000;
}

// 3 "Classic_V"
void classicV (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// Reads only the tapered knobs Tp and Bp and the slope shift S; mids and the raw treble and
	// bass have no effect here.
	h.b[3] = -0.00022748 * Bp + 0.00022748 * Bp * Bp - 2.2748e-5 * Bp * S -
	         0.002297548 * Tp * Bp * S + 2.2748e-5 * Bp * Bp * S + 0.0022748 * Tp * Bp * Bp * S;
	h.b[2] = -0.01034 - 5.88434 * Bp - 0.208868 * Tp * S + 5.88434 * Bp * Bp - 0.208868 * Bp * S +
	         0.2068 * Tp * Bp * S + 0.2068 * Bp * Bp * S;
	h.b[1] = -220 - 47.47 * Tp - 22047.47 * Bp + 22047 * Bp * Bp + 47 * Tp * Bp;
	h.b[0] = 0;
	h.a[3] = -0.00151410688 * Bp + 0.001501368 * Bp * Bp - 0.002448958688 * Bp * S +
	         0.0024249368 * Bp * Bp * S;
	h.a[2] = -0.12730608 - 33.20205504 * Bp - 0.220564608 * S + 33.046244 * Bp * Bp -
	         48.8744872 * Bp * S + 48.6068 * Bp * Bp * S;
	h.a[1] = -2758.76832 - 19533.838 * Bp - 4444 * S + 22047 * Bp * Bp + 4400 * Bp * S;
	// Bp never exceeds 0.9 (toneStackTaper(1)), so a0 stays at or below -1010000 + 900000 =
	// -110000 and cannot vanish; with b0 = 0 the DC gain is zero.
	h.a[0] = -1010000 + 1000000 * Bp;
}

// 4 "Classic_B"
void classicB (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// Fourth order in kModels, yet b4 and a4 are zero, so the extra terms that evaluate adds
	// contribute nothing.
	h.b[4] = 0;
	h.b[3] =
	    292.7536 * T * B - 292.7536 * T * B * B - 217.328 * T * T * B + 217.328 * T * T * B * B;
	h.b[2] = 62288 * T + 217328 * B - 46240 * T * T - 217328 * B * B + 1973832 * T * B -
	         1605600 * T * B * B - 953360 * T * T * B + 680000 * T * T * B * B;
	h.b[1] = 46240000 + 259600000 * T + 953360000 * B - 68000000 * T * T - 680000000 * B * B +
	         2032000000 * T * B - 1000000000 * T * B * B - 1000000000 * T * T * B;
	// The ratio b0 / a0 = (68e9 + 1e12 B) / 1.168e12 gives the same DC gain as classicJGuitar,
	// about 0.914 at bass 1.
	h.b[0] = 68000000000 + 1e12 * B;
	h.a[4] = 0;
	h.a[3] = 75.4256 * B - 75.4256 * B * B + 536.928 * T * B - 536.928 * T * T * B -
	         536.928 * T * B * B + 536.928 * T * T * B * B;
	h.a[2] = 16048 + 114240 * T + 1557400 * B - 114240 * T * T - 1462528 * B * B + 6055360 * T * B -
	         6055360 * T * T * B - 5380000 * T * B * B + 5380000 * T * T * B * B;
	h.a[1] = 305840000 + 1168000000 * T + 7087360000 * B - 1168000000 * T * T - 6380000000 * B * B;
	h.a[0] = 1.168e12;
}

// 5 "M_JTM45"
void mJtm45 (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// The same terms in the same places as classicM, with different constants; negated form, and
	// b0 = 0, so no DC.
	h.b[3] = -1.6875e-11 * M - 3.78e-11 * T * S - 6.75e-10 * Bp * M + 1.6875e-11 * M * M -
	         3.78e-12 * M * S - 1.512e-9 * T * Bp * S - 1.512e-10 * Bp * M * S +
	         3.78e-11 * T * M * S + 3.78e-12 * M * M * S;
	h.b[2] = -3.375e-8 - 1.35e-6 * Bp - 2.87125e-7 * M - 1.512e-8 * S - 1.512e-7 * T * S -
	         1.0135e-5 * Bp * M - 6.048e-7 * Bp * S + 2.53375e-7 * M * M;
	h.b[1] = -0.00050675 - 6.75e-5 * T - 0.02027 * Bp - 0.0005 * M;
	h.b[0] = 0;
	h.a[3] = -1.6875e-11 * M - 3.78e-11 * S - 6.75e-10 * Bp * M - 1.512e-9 * Bp * S +
	         1.6875e-11 * M * M + 3.402e-11 * M * S - 1.512e-10 * Bp * M * S + 3.78e-12 * M * M * S;
	h.a[2] = -3.375e-8 - 1.35e-6 * Bp - 2.87125e-7 * M - 7.2632e-7 * S - 1.0135e-5 * Bp * M -
	         2.30048e-5 * Bp * S + 2.53375e-7 * M * M + 5.6e-7 * M * S;
	h.a[1] = -0.00057425 - 0.02027 * Bp - 0.0005 * M - 0.00224 * S;
	h.a[0] = -1;
}

// 6 "M_1962"
void m1962 (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// Another network of classicM's shape, where only the constants differ from classicM and
	// mJtm45.
	h.b[3] = -1.288408e-11 * M - 3.279584e-11 * T * S - 5.8564e-10 * Bp * M + 1.288408e-11 * M * M -
	         2.88603392e-12 * M * S - 1.49072e-9 * T * Bp * S - 1.3118336e-10 * Bp * M * S +
	         3.279584e-11 * T * M * S + 2.88603392e-12 * M * M * S;
	h.b[2] = -2.662e-8 - 1.21e-6 * Bp - 2.6321856e-7 * M - 1.192576e-8 * S - 1.3552e-7 * T * S -
	         1.075448e-5 * Bp * M - 5.4208e-7 * Bp * S + 2.3659856e-7 * M * M;
	h.b[1] = -0.00048884 - 5.5e-5 * T - 0.02222 * Bp - 0.000484 * M;
	h.b[0] = 0;
	h.a[3] = -1.288408e-11 * M - 3.279584e-11 * S - 5.8564e-10 * Bp * M - 1.49072e-9 * Bp * S +
	         1.288408e-11 * M * M + 2.990980608e-11 * M * S - 1.3118336e-10 * Bp * M * S +
	         2.88603392e-12 * M * M * S;
	h.a[2] = -2.662e-8 - 1.21e-6 * Bp - 2.6321856e-7 * M - 7.4373376e-7 * S - 1.075448e-5 * Bp * M -
	         2.764608e-5 * Bp * S + 2.3659856e-7 * M * M + 5.96288e-7 * M * S;
	h.a[1] = -0.00054384 - 0.02222 * Bp - 0.000484 * M - 0.002464 * S;
	h.a[0] = -1;
}

// 7 "Voigt_2012"
void voigt2012 (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// Second order in s: b3 and a3 keep the zero set before the call, although kModels lists order
	// 3.
	h.b[2] = 227480 * Tp + 106915.6 * Tp * S + 1261480 * Tp * Bp - 1261480 * Tp * Bp * Bp +
	         592895.6 * Tp * Bp * S;
	h.b[1] = 220000000 + 220000000 * Tp + 1660000000 * Bp + 103400000 * S + 103400000 * Tp * S -
	         1440000000 * Bp * Bp - 447480000 * Tp * Bp + 676800000 * Bp * S;
	// H(0) = 5.6e11 Bp / (5.74e11 + 2.632e11 S): Bp 0.9 and S 1 give 5.04e11 / 8.372e11, about
	// 0.60, while bass at 0.01 gives Bp 0.002 and almost no DC.
	h.b[0] = 560000000000 * Bp;
	h.a[2] = 253330 + 1410517 * Bp + 116392.21 * S - 1378980 * Bp * Bp + 648120.6 * Bp * S;
	h.a[1] =
	    1291683000 + 6243500000 * Bp + 592444400 * S - 6140000000 * Bp * Bp + 2885800000 * Bp * S;
	h.a[0] = 574000000000 + 263200000000 * S;
}

// 8 "Voigt_1940"
void voigt1940 (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// Also second order, with coefficients of about 1e15 to 1e22; only their ratios matter to H,
	// and these magnitudes lie far inside double range.
	h.b[2] = 2.8435e15 * Tp + 6.682225e14 * Tp * S + 3.1537e16 * Tp * Bp -
	         3.1537e16 * Tp * Bp * Bp + 7.411195e15 * Tp * Bp * S;
	h.b[1] = 2.75e18 + 1.485e19 * Tp + 3.875e19 * Bp + 6.4625e17 * S + 3.48975e18 * Tp * S -
	         3.6e19 * Bp * Bp + 1.649065e20 * Tp * Bp + 8.46e18 * Bp * S - 3.63e19 * Tp * Tp * Bp -
	         1.584e20 * Tp * Bp * Bp + 3.7224e19 * Tp * Bp * S + 2.42e19 * Tp * Tp * Bp * Bp -
	         5.687e18 * Tp * Tp * Bp * S;
	h.b[0] = 7e21 * Bp + 3.08e22 * Tp * Bp + 1.21e22 * Tp * Tp * Bp;
	h.a[2] = 3.69978125e15 + 1.62790375e16 * Tp + 4.11761125e16 * Bp + 8.610958125e14 * S -
	         1.48572875e16 * Tp * Tp + 3.788821575e15 * Tp * S - 4.07819e16 * Bp * Bp +
	         1.81174895e17 * Tp * Bp + 9.5837465e15 * Bp * S - 3.454710325e15 * Tp * Tp * S -
	         1.65406395e17 * Tp * Tp * Bp - 1.7944036e17 * Tp * Bp * Bp +
	         4.21684846e16 * Tp * Bp * S + 1.6367186e17 * Tp * Tp * Bp * Bp -
	         3.84628871e16 * Tp * Tp * Bp * S;
	h.a[1] = 1.906756875e19 + 8.38973025e19 * Tp + 1.8549375e20 * Bp + 4.435108e18 * S +
	         8.013225e17 * Tp * Tp + 1.95144752e19 * Tp * S - 1.842e20 * Bp * Bp +
	         8.161725e20 * Tp * Bp + 4.3287e19 * Bp * S + 1.871023e17 * Tp * Tp * S -
	         8.1048e20 * Tp * Bp * Bp + 1.0856725e20 * Tp * Tp * Bp + 1.904628e20 * Tp * Bp * S -
	         1.07448e20 * Tp * Tp * Bp * Bp + 2.525028e19 * Tp * Tp * Bp * S;
	h.a[0] = 8.4875e21 + 3.7345e22 * Tp + 1.974e21 * S + 1.467125e22 * Tp * Tp +
	         8.6856e21 * Tp * S + 3.4122e21 * Tp * Tp * S;
}

// 9 "F_BandMaster"
void fBandMaster (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// Uses the raw treble T, not Tp, next to the tapered Bp; negated form, second order.
	h.b[2] = -10735.2982 * Bp + 10735.2982 * Bp * Bp - 5025.0332 * Bp * S -
	         102327.9488 * T * Bp * S + 5025.0332 * Bp * Bp * S + 107352.982 * T * Bp * Bp * S;
	h.b[1] = -2284106 - 92826598 * Bp - 1069156 * S - 21771904 * T * S + 97394810 * Bp * Bp -
	         20702748 * Bp * S + 22841060 * T * Bp * S + 22841060 * Bp * Bp * S;
	h.b[0] = -10340000000 - 200220000000 * Bp + 220900000000 * Bp * Bp;
	h.a[2] =
	    -28410.12572 * Bp + 29278.086 * Bp * Bp - 115626.30552 * Bp * S + 121057.618 * Bp * Bp * S;
	h.a[1] = -6044707.6 - 168894124 * Bp - 24601341.6 * S + 181336810 * Bp * Bp -
	         459246964 * Bp * S + 508821060 * Bp * Bp * S;
	// At bass 0.01 (Bp 0.002) and S 1, b0 ≈ -1.0740e10 and a0 ≈ -1.2608e11, so H(0) is about
	// 0.085.
	h.a[0] = -27364000000 - 182360000000 * Bp - 98560000000 * S + 220900000000 * Bp * Bp +
	         103400000000 * Bp * S;
}

// 10 "Big_M"
void bigM (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// Reads only mids M and slope shift S, so treble and bass do nothing for this model; second
	// order.
	h.b[2] = 0.003432 * M * S;
	h.b[1] = 8.8 + 3.432 * S;
	// DC gain is (122000 - 100000 M) / (123000 + 39000 S): M 1 and S 1 give 22000 / 162000, about
	// 0.136, while M 0.01 gives 121000 / 162000, about 0.747.
	h.b[0] = 122000 - 100000 * M;
	h.a[2] = 8.8e-5 + 0.00362232 * S;
	h.a[1] = 10.42 + 51.168 * S;
	h.a[0] = 123000 + 39000 * S;
}

// 11 "HiFi_Flat"
void hifiFlat (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// The four HiFi models share b0 and a0 and read only M and S; they differ in their s and s^2
	// terms.
	h.b[2] = 0.2209 * M * S;
	h.b[1] = 470 + 220.9 * S;
	// DC gain is (1470000 - 1000000 M) / (1471000 + 470000 S): M 0.01 and S 1 give 1460000 /
	// 1941000, about 0.75.
	h.b[0] = 1470000 - 1000000 * M;
	h.a[2] = 0.00047 + 0.2215909 * S;
	h.a[1] = 472.47 + 912.27 * S;
	h.a[0] = 1471000 + 470000 * S;
}

// 12 "HiFi_Scoop"
void hifiScoop (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// b2 is zero whenever M is, as in hifiFlat and hifiHump; only hifiSymmetric has a constant s^2
	// term.
	h.b[2] = 0.72897 * M * S;
	h.b[1] = 470 + 220.9 * S;
	h.b[0] = 1470000 - 1000000 * M;
	h.a[2] = 0.001551 + 0.73124997 * S;
	h.a[1] = 475.851 + 2501.34 * S;
	h.a[0] = 1471000 + 470000 * S;
}

// 13 "HiFi_Hump"
void hifiHump (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	h.b[2] = 0.48598 * M * S;
	h.b[1] = 1034 + 485.98 * S;
	h.b[0] = 1470000 - 1000000 * M;
	h.a[2] = 0.001034 + 0.48749998 * S;
	h.a[1] = 1037.67 + 1177.914 * S;
	h.a[0] = 1471000 + 470000 * S;
}

// 14 "HiFi_Symmetric"
void hifiSymmetric (const Positions& p, TransferFunction& h)
{
	[[maybe_unused]] const double T = p.T, M = p.M, B = p.B, S = p.S, Tp = p.Tp, Bp = p.Bp, J = p.J;
	// Unlike the other three, b2 and b1 carry constant and M terms, so mids shapes the s and s^2
	// terms as well as the DC term.
	h.b[2] = 0.0617 - 0.01 * M + 0.02209 * S + 0.2209 * M * S;
	h.b[1] = 764 - 200 * M + 220.9 * S;
	h.b[0] = 1470000 - 1000000 * M;
	h.a[2] = 0.062427 + 0.3175179 * S;
	h.a[1] = 766.67 + 1006.27 * S;
	h.a[0] = 1471000 + 470000 * S;
}

struct ToneStackModel
{
	// Used for GUITAR, and also for BASS whenever bass is null.
	ModelFunction guitar;
	// Own BASS network; null: the GUITAR network with every capacitor doubled.
	ModelFunction bass;
	// Copied into h.order; 4 makes evaluate include b4 and a4.
	int order;
	// Copied into h.scale, the factor applied to every synthesised tap.
	double scale;
};

// Indexed by model number, in the order of the numbers above each function; only model 2 has a
// BASS function of its own, and models 2 and 4 are fourth order.
const ToneStackModel kModels[kToneStackModelCount] = {
    {classicM, nullptr, 3, 1.0},
    {classicF, nullptr, 3, 2.65},
    {classicJGuitar, classicJBass, 4, 1.5},
    {classicV, nullptr, 3, 2.5},
    {classicB, nullptr, 4, 0.9},
    {mJtm45, nullptr, 3, 1.0},
    {m1962, nullptr, 3, 1.0},
    {voigt2012, nullptr, 3, 2.0},
    {voigt1940, nullptr, 3, 3.0},
    {fBandMaster, nullptr, 3, 1.75},
    {bigM, nullptr, 3, 1.4},
    {hifiFlat, nullptr, 3, 1.0},
    {hifiScoop, nullptr, 3, 1.2},
    {hifiHump, nullptr, 3, 0.8},
    {hifiSymmetric, nullptr, 3, 1.0},
};

} // namespace

double toneStackTaper (double v) { return v <= 0.5 ? 0.2 * v : 1.6 * v - 0.7; }

bool toneStackTransferFunction (int model, int guitarType, double treble, double mids, double bass,
                                double slopeShift, TransferFunction& h)
{
	// Checked before any write, so h stays as the caller left it when false is returned.
	if (model < 0 || model >= kToneStackModelCount)
		return false;
	const ToneStackModel& m = kModels[model];
	// Initialised in field order T, M, B, S, Tp, Bp, J; J maps the slope range 0.25..4 to about
	// 0..1, since 0.25 / 3.75 - 0.0667 ≈ 0 and 4 / 3.75 - 0.0667 = 1.0.
	const Positions p {treble,
	                   mids,
	                   bass,
	                   slopeShift,
	                   toneStackTaper (treble),
	                   toneStackTaper (bass),
	                   slopeShift / 3.75 - 0.066666666};
	// Cleared first, so coefficients a model leaves out (b4 and a4 of the third-order models, b3
	// and a3 of the second-order ones) are zero rather than the caller's old values.
	h = TransferFunction {};
	h.order = m.order;
	h.scale = m.scale;
	const bool isBass = guitarType == 1;
	// A model's own BASS function already yields BASS coefficients, so no frequency scaling
	// follows it.
	if (isBass && m.bass != nullptr)
	{
		m.bass (p, h);
	}
	else
	{
		m.guitar (p, h);
		// Doubling every capacitor is H(2s): scaleFrequency multiplies the s^p coefficient by 2^p,
		// so a1 is doubled and a3 multiplied by 8, while b0 and a0, and with them the DC gain, are
		// unchanged.
		if (isBass)
			h.scaleFrequency (2.0);
	}
	return true;
}

} // namespace Ferrowind::Dsp

#pragma once
// What a player hears, in numbers: aliasing of a driven sine, energy a switch adds that neither
// steady state holds, and sidebands of a control sweep. Pure functions on rendered signals, shared
// by the sound tests and the sound report (which runs the same signals through peers).

#include <cstddef>
#include <vector>

namespace Ferrowind::Sound {

using Signal = std::vector<float>;

// A sine of peak `level` (linear) at `hz`.
Signal sine (double hz, double rate, int frames, double level);

inline constexpr double kMinus12dBFS = 0.25118864315095796;

// A guitar phrase for listening tests: single notes and chords of decaying harmonic tones from
// 82 Hz up, two a second, peaks near -12 dBFS. Deterministic.
Signal guitarPhrase (double rate, double seconds);

// A plucked A string (110 Hz), struck every `everySeconds` from `firstSeconds` on, peaks at
// -12 dBFS. Deterministic.
Signal plucks (double rate, int frames, double everySeconds, double firstSeconds = 0.0);

// A sine sweeping from 20 Hz to 20 kHz at a constant rate in octaves: the same time in every
// third octave at any sample rate.
Signal logSweep (double rate, double seconds, double level);

// Long-term mean square in third-octave bands centred from 40 Hz up to `topHz` (one transform of
// s[from..] with 20 ms tapers), in dB; comparable across sample rates.
std::vector<double> thirdOctaveLevels (const Signal& s, double rate, size_t from,
                                       double topHz = 10000.0);

// The largest difference between two sets of band levels, in dB.
double worstDifferenceDb (const std::vector<double>& a, const std::vector<double>& b);

// How many samples `delayed` lags `reference`: the peak of their cross-correlation within
// +-`maxLag`, placed between samples by a parabola through it and its neighbours.
double delaySamples (const Signal& delayed, const Signal& reference, int maxLag);

// Non-harmonic / harmonic energy in dB over `length` samples from `from` (a power of two): a
// Kaiser window (sidelobes far below any figure measured here), harmonics of f0 up to half the
// rate with a band of +-`bandHz` each, everything under 20 Hz left out of both sums.
double offHarmonicDb (const Signal& s, double rate, double f0, size_t from, size_t length,
                      double bandHz = 10.0);

struct Transient
{
	double excessDb = -200;    // worst frame: energy neither steady state holds / their energy
	double settleMs = 0;       // from the switch until the output stays within -40 dB of B
	double overshootDb = -200; // loudest 5 ms window after the switch / the louder steady state
};

// `switched` runs like `a` until sample `at` and like `b` afterwards; `a` and `b` are the two
// steady renders of the same input. Frames of 1,024 samples (Hann, hop 128) from one frame before
// the switch to 200 ms after it: per bin, the switched power above what either steady state or a
// plain 5 ms crossfade between them (starting up to 45 ms after the switch) holds there counts.
Transient switchTransient (const Signal& switched, const Signal& a, const Signal& b, double rate,
                           size_t at);

// `a` until `at`, then a linear crossfade to `b` over `fadeSamples` (0: a hard cut).
Signal crossfade (const Signal& a, const Signal& b, size_t at, size_t fadeSamples);

double toDb (double ratio);

} // namespace Ferrowind::Sound

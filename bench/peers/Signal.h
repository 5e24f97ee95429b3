#pragma once
// The test material every subject gets: a guitar-like stereo signal and the convolver's response,
// both generated from fixed seeds so that every process sees the same samples.

#include <vector>

namespace Ferrowind::Bench {

struct StereoSignal
{
	std::vector<float> left;
	std::vector<float> right;
};

// Plucked notes, strummed chords, a sine sweep, noise bursts and fast picking, in that order, at DI
// level (peaks near -6 dBFS).
StereoSignal makeGuitarSignal (int sampleRate, int seconds);

// A decaying noise response of `taps` taps; `channel` picks an independent seed.
std::vector<float> makeResponse (int taps, int channel);

} // namespace Ferrowind::Bench

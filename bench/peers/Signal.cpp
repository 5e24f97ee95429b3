#include "bench/peers/Signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Ferrowind::Bench {

namespace {

// A fixed-seed generator; std::mt19937's distributions differ between libraries.
class CRandom
{
public:
	explicit CRandom (uint64_t seed) : m_uState (seed * 0x9E3779B97F4A7C15ull + 1) {}

	// Uniform in [-1, 1).
	double next ()
	{
		m_uState = m_uState * 6364136223846793005ull + 1442695040888963407ull;
		return static_cast<double> (m_uState >> 11) * 0x1.0p-52 - 1.0;
	}

private:
	uint64_t m_uState;
};

double noteFrequency (int midi) { return 440.0 * std::pow (2.0, (midi - 69) / 12.0); }

// One plucked string from `start` on: the neck pickup feeds the left channel, the bridge pickup
// (the string seen through a comb of its distance to the bridge) the right.
void pluck (StereoSignal& s, int rate, double startSeconds, int midi, double amplitude,
            double seconds, double loss, uint64_t seed)
{
	const size_t start = static_cast<size_t> (startSeconds * rate);
	const size_t end = std::min (s.left.size (), start + static_cast<size_t> (seconds * rate));
	if (start >= end)
		return;
	const size_t period =
	    std::max<size_t> (2, static_cast<size_t> (std::lround (rate / noteFrequency (midi))));
	const size_t bridge = std::max<size_t> (1, period / 5);
	std::vector<double> line (period);
	CRandom random (seed);
	double smooth = 0.0;
	double mean = 0.0;
	for (double& v : line)
	{
		smooth += 0.6 * (random.next () - smooth);
		v = smooth;
		mean += v;
	}
	mean /= static_cast<double> (period);
	for (double& v : line)
		v -= mean;

	const size_t fade = std::min<size_t> (end - start, static_cast<size_t> (0.01 * rate));
	size_t pos = 0;
	for (size_t n = start; n < end; ++n)
	{
		const double y = line[pos];
		const double delayed = line[(pos + period - bridge) % period];
		line[pos] = loss * 0.5 * (y + line[(pos + 1) % period]);
		pos = (pos + 1) % period;
		const double gain =
		    amplitude * std::min (1.0, static_cast<double> (end - n) / static_cast<double> (fade));
		s.left[n] += static_cast<float> (gain * y);
		s.right[n] += static_cast<float> (0.8 * gain * (y - 0.6 * delayed));
	}
}

} // namespace

StereoSignal makeGuitarSignal (int rate, int seconds)
{
	StereoSignal s;
	const size_t frames = static_cast<size_t> (rate) * static_cast<size_t> (seconds);
	s.left.assign (frames, 0.0f);
	s.right.assign (frames, 0.0f);
	const double total = seconds;
	uint64_t seed = 1;

	// Single notes up and down a pentatonic scale, each left ringing under the next.
	static constexpr int kMelody[] = {40, 43, 45, 47, 50, 52, 55, 57, 59, 62, 64, 67, 69, 72, 74,
	                                  76, 74, 72, 69, 67, 64, 62, 59, 57, 55, 52, 50, 47, 45, 43};
	const double notesEnd = total / 3.0;
	int index = 0;
	for (double t = 0.0; t < notesEnd; t += 0.5, ++index)
		pluck (s, rate, t, kMelody[index % std::size (kMelody)], 0.3, 2.0, 0.998, seed++);

	// Strummed open chords, down and up strokes; -1 marks a string left out.
	static constexpr int kChords[][6] = {
	    {40, 47, 52, 55, 59, 64}, // E
	    {-1, 45, 52, 57, 61, 64}, // A
	    {-1, -1, 50, 57, 62, 66}, // D
	    {43, 47, 50, 55, 59, 67}, // G
	    {-1, 48, 52, 55, 60, 64}, // C
	    {-1, 47, 51, 57, 59, 66}, // B7
	};
	const double chordsEnd = total * 7.0 / 12.0;
	index = 0;
	for (double t = notesEnd; t < chordsEnd; t += 1.5, ++index)
	{
		const int* chord = kChords[index % std::size (kChords)];
		const bool down = index % 2 == 0;
		for (int string = 0; string < 6; ++string)
		{
			const int midi = chord[down ? string : 5 - string];
			if (midi >= 0)
				pluck (s, rate, t + 0.012 * string, midi, 0.15, 1.5, 0.997, seed++);
		}
	}

	// A logarithmic sweep from 40 Hz to 10 kHz; the right channel a quarter period behind.
	const double sweepEnd = total * 3.0 / 4.0;
	{
		const size_t begin = static_cast<size_t> (chordsEnd * rate);
		const size_t end = static_cast<size_t> (sweepEnd * rate);
		const double length = static_cast<double> (end - begin) / rate;
		const double k = std::log (10000.0 / 40.0);
		const double fade = 0.02 * rate;
		for (size_t n = begin; n < end; ++n)
		{
			const double t = static_cast<double> (n - begin) / rate;
			const double phase =
			    2.0 * std::numbers::pi * 40.0 * length / k * (std::exp (k * t / length) - 1.0);
			const double edge = std::min ({1.0, static_cast<double> (n - begin) / fade,
			                               static_cast<double> (end - n) / fade});
			s.left[n] = static_cast<float> (0.25 * edge * std::sin (phase));
			s.right[n] = static_cast<float> (0.2 * edge * std::cos (phase));
		}
	}

	// Noise bursts of three levels, four a second, each dying away within 40 ms.
	const double burstsEnd = total * 11.0 / 12.0;
	{
		CRandom random (seed++);
		static constexpr double kLevels[] = {0.05, 0.15, 0.4};
		const size_t length = static_cast<size_t> (0.04 * rate);
		index = 0;
		for (double t = sweepEnd; t < burstsEnd; t += 0.25, ++index)
		{
			const size_t begin = static_cast<size_t> (t * rate);
			const double level = kLevels[index % std::size (kLevels)];
			for (size_t i = 0; i < length && begin + i < frames; ++i)
			{
				const double envelope = level * std::exp (-5.0 * static_cast<double> (i) / length);
				s.left[begin + i] = static_cast<float> (envelope * random.next ());
				s.right[begin + i] = static_cast<float> (envelope * random.next ());
			}
		}
	}

	// Fast palm-muted picking on the low strings, sixteenths at 120 beats a minute.
	static constexpr int kRiff[] = {40, 40, 43, 40, 45, 40, 47, 45};
	index = 0;
	for (double t = burstsEnd; t < total; t += 0.125, ++index)
		pluck (s, rate, t, kRiff[index % std::size (kRiff)], 0.35, 0.15, 0.99, seed++);

	float peak = 0.0f;
	for (size_t n = 0; n < frames; ++n)
		peak = std::max ({peak, std::abs (s.left[n]), std::abs (s.right[n])});
	if (peak > 0.0f)
	{
		const float scale = 0.5f / peak;
		for (size_t n = 0; n < frames; ++n)
		{
			s.left[n] *= scale;
			s.right[n] *= scale;
		}
	}
	return s;
}

std::vector<float> makeResponse (int taps, int channel)
{
	std::vector<float> h (static_cast<size_t> (taps));
	CRandom random (1000 + static_cast<uint64_t> (channel));
	for (int k = 0; k < taps; ++k)
		h[static_cast<size_t> (k)] =
		    static_cast<float> (0.5 * std::exp (-6.0 * k / taps) * random.next ());
	h[0] += 0.5f;
	return h;
}

} // namespace Ferrowind::Bench

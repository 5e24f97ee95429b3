/*
 * Turns each note into a pluck event and a release event, sorts them by frame and, before each
 * output sample, applies every event due by then to its string. Each frame sums all strings; the
 * last 0.3 s is faded out and the mix is scaled so its largest magnitude equals peak.
 */
#include "tools/demo/CDemoSynth.h"

#include "tools/demo/CPluckedString.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ferrowind::Demo {

namespace {

// MIDI 69 gives 440 Hz and each step is a semitone: MIDI 40 gives 440 * 2^(-29/12), about 82.4 Hz.
double midiToHz (int midi) { return 440.0 * std::pow (2.0, (midi - 69) / 12.0); }

// Palm mutes ring briefly and darkly; a note's end damps the string quickly.
constexpr double kPalmMuteDecay = 0.22;
constexpr double kReleaseDecay = 0.06;
constexpr double kFadeSeconds = 0.3;

struct Pending
{
	long long frame;
	int string;
	bool release;
	const ScoreNote* note;
};

} // namespace

std::vector<float> CDemoSynth::render (const Score& score, double peak) const
{
	const auto frames = static_cast<long long> (score.seconds * m_dSampleRate);
	std::vector<std::unique_ptr<CPluckedString>> strings;
	// Each line is sized for 0.9 of its open pitch: at 48 kHz, MIDI 40 gives 74.2 Hz and a line of
	// 647 + 4 samples.
	for (int open : score.openStrings)
		strings.push_back (std::make_unique<CPluckedString> (m_dSampleRate, midiToHz (open) * 0.9,
		                                                     score.pickupPosition));

	std::vector<Pending> events;
	// Incremented on each pluck, so each note gets its own noise and every run gets the same.
	uint32_t seed = 1;
	for (const auto& note : score.notes)
	{
		const auto start = static_cast<long long> (std::llround (note.time * m_dSampleRate));
		events.push_back ({start, note.string, false, &note});
		events.push_back ({start + static_cast<long long> (note.length * m_dSampleRate),
		                   note.string, true, &note});
	}
	// Stable, so events on one frame keep score order, and a note's pluck stays ahead of its own
	// release when its length rounds to zero frames.
	std::stable_sort (events.begin (), events.end (),
	                  [] (const Pending& a, const Pending& b) { return a.frame < b.frame; });

	std::vector<double> mix (static_cast<size_t> (frames), 0.0);
	size_t next = 0;
	std::vector<const ScoreNote*> sounding (strings.size (), nullptr);
	for (long long i = 0; i < frames; ++i)
	{
		for (; next < events.size () && events[next].frame <= i; ++next)
		{
			const Pending& e = events[next];
			CPluckedString& string = *strings[static_cast<size_t> (e.string)];
			if (e.release)
			{
				// Only the note that still owns the string lets it go.
				if (sounding[static_cast<size_t> (e.string)] == e.note)
					string.mute (kReleaseDecay);
				continue;
			}
			const ScoreNote& n = *e.note;
			string.pluck ({midiToHz (n.midi), n.velocity, score.pickPosition,
			               n.palmMute ? score.brightness * 0.5 : score.brightness,
			               n.palmMute ? 0.5 : score.damping,
			               n.palmMute ? kPalmMuteDecay : score.decaySeconds, seed++});
			sounding[static_cast<size_t> (e.string)] = &n;
		}
		double sum = 0;
		for (auto& string : strings)
			sum += string->process ();
		mix[static_cast<size_t> (i)] = sum;
	}

	// Fade the very end so the file stops without a click.
	const auto fade = static_cast<long long> (kFadeSeconds * m_dSampleRate);
	// Gain falls linearly from 1 to 1/fade at the last frame; a recording shorter than the fade
	// starts below 1.
	for (long long i = std::max (0LL, frames - fade); i < frames; ++i)
		mix[static_cast<size_t> (i)] *= double (frames - i) / double (fade);

	// The floor keeps a silent mix from dividing by zero.
	double top = 1e-12;
	for (double v : mix)
		top = std::max (top, std::fabs (v));
	std::vector<float> out (mix.size ());
	for (size_t i = 0; i < mix.size (); ++i)
		out[i] = static_cast<float> (mix[i] * peak / top);
	return out;
}

} // namespace Ferrowind::Demo

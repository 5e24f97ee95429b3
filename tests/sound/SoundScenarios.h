#pragma once
// The signals behind each sound figure, rendered through anything that processes mono audio block
// by block and takes control changes: our module through the VST 3 host side, or a peer.

#include "tests/sound/SoundMeasures.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ferrowind::Sound {

class CSoundSubject
{
public:
	virtual ~CSoundSubject () = default;
	// A control by name and normalized value, due at `offset` of the next block. Subjects without
	// sample-accurate automation take the last value of a block at its start.
	virtual bool set (const std::string& control, double normalized, int offset) = 0;
	virtual void process (const float* in, float* out, int frames) = 0;
	// The delay the subject reports to its host after the last block, in samples; -1 when it
	// reports none.
	virtual int latency () { return -1; }
};

// A fresh subject for a rate and a largest block, or null.
using SubjectFactory = std::function<std::unique_ptr<CSoundSubject> (double rate, int block)>;

struct Setting
{
	std::string control;
	double value;
};
using Settings = std::vector<Setting>;

// Aliasing of a -12 dBFS sine at f0 (block 256).
double aliasingDb (const SubjectFactory& make, const Settings& settings, double rate, double f0);

// What plays while a switch is measured: a steady -12 dBFS 220 Hz sine, or a plucked 110 Hz
// string struck every 0.25 s (peaks at -12 dBFS).
enum class Source
{
	Sine,
	Pluck,
};

// Where the switch falls, at 48 kHz and block 256: 4 ms before a pluck, 12 ms after one, and
// 87 ms into its decay (the sine is at three different phases there).
inline constexpr size_t kSwitchInstants[] = {23808, 24576, 28160};

// The source at 48 kHz, block 256: `control` moved from `from` to `to` at each of `instants` in
// a render of its own, against the two steady renders. `returning`: the subject plays at `to`
// until 0.2 s, as when a switch is turned back.
std::vector<Transient> switchFigures (const SubjectFactory& make, const Settings& settings,
                                      const std::string& control, double from, double to,
                                      bool returning, Source source,
                                      const std::vector<size_t>& instants);

// The sine, switched at 0.5 s.
Transient switchFigures (const SubjectFactory& make, const Settings& settings,
                         const std::string& control, double from, double to,
                         bool returning = false);

// The latency the subject reports at `rate` with `settings` applied; -1 when it reports none.
int reportedLatency (const SubjectFactory& make, const Settings& settings, double rate);

// The delay of a plucked note through `make`, in samples: the lag of its render behind the render
// through `reference`, plus the latency `reference` reports.
double measuredDelay (const SubjectFactory& make, const SubjectFactory& reference,
                      const Settings& settings, double rate);

// Long-term third-octave levels (40 Hz to `topHz`) of `in` through a fresh subject at `rate`,
// block 256, from 0.2 s on.
std::vector<double> responseLevels (const SubjectFactory& make, const Settings& settings,
                                    double rate, const Signal& in, double topHz);

// Off-harmonic energy of a -12 dBFS 300 Hz sine at 48 kHz while `control` sweeps from 0.1 to 0.9
// over one second. The host sends the ramp as a point at the start and one at the end of every
// block; with `pointSpacing` > 0 also one every `pointSpacing` samples in between.
double sweepDb (const SubjectFactory& make, const Settings& settings, const std::string& control,
                int block, int pointSpacing = 0);

// The same measure for the sweep a perfectly continuous control would make of the same sound:
// steady renders at `points` values from 0.1 to 0.9, their harmonic phasors interpolated along
// the sweep. Where the sound itself changes fast, this is far above -60 dB, and a sweep can only
// be asked to add nothing to it.
double idealSweepDb (const SubjectFactory& make, const Settings& settings,
                     const std::string& control, int points = 101);

// The largest difference of the long-term third-octave levels (40 Hz to 10 kHz) between two
// subjects playing the same four seconds of guitar phrase, at `rate`, block 256.
double toneDifferenceDb (const SubjectFactory& a, const SubjectFactory& b, const Settings& settings,
                         double rate = 48000);

} // namespace Ferrowind::Sound

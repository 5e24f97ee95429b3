// ferrowind-live-renders BUNDLE FOLDER: the live chain's output in the situations that exercise
// most of its code, as raw 32-bit floats, to tell whether a change kept it bit for bit
// (scripts/live-renders.sh compares two such folders). One channel through the sound tests'
// subject: a plucked note and a tone with a switch or automation 0.2 s in, at 44.1 to 192 kHz.
// It also writes a two-channel input at 48 and 96 kHz, for stereo renders through the renderer.

#include "tests/sound/OurSubject.h"
#include "tools/render/CAudioWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <string>
#include <vector>

using namespace Ferrowind::Sound;

namespace {

constexpr int kBlock = 64;

enum class Scenario
{
	Plain,
	GainJump,
	Preset0To10,
	Preset10To9,
	MidsSweep,
	VolumePoints,
	CabSw,
	Bypass,
	ToneStackModel,
};

struct Case
{
	const char* name;
	Scenario scenario;
};

const Case kCases[] = {
    {"plain", Scenario::Plain},
    {"gainjump", Scenario::GainJump},
    {"preset0to10", Scenario::Preset0To10},
    {"preset10to9", Scenario::Preset10To9},
    {"mids", Scenario::MidsSweep},
    {"volume", Scenario::VolumePoints},
    {"cabsw", Scenario::CabSw},
    {"bypass", Scenario::Bypass},
    {"tsmodel", Scenario::ToneStackModel},
};

// A decaying low note, a steady higher tone and a little noise: every part of the chain busy.
std::vector<float> input (double rate, int frames, double lowHz, double decay, unsigned seed)
{
	std::vector<float> x (static_cast<size_t> (frames));
	for (int i = 0; i < frames; ++i)
	{
		seed = seed * 1664525u + 1013904223u;
		const double t = i / rate;
		x[static_cast<size_t> (i)] =
		    float (0.25 * std::sin (2 * std::numbers::pi * lowHz * t) * std::exp (-decay * t) +
		           0.05 * std::sin (2 * std::numbers::pi * 1234 * t) +
		           1e-3 * ((seed >> 8) / 16777216.0 - 0.5));
	}
	return x;
}

void changesAt (CSoundSubject& s, Scenario scenario, int block, int switchBlock)
{
	const int since = block - switchBlock;
	if (since == 0)
		switch (scenario)
		{
			case Scenario::GainJump: s.set ("Gain", 1.0, 17); break;
			case Scenario::Preset0To10:
			case Scenario::Preset10To9:
				s.set ("Factory Presets", (scenario == Scenario::Preset0To10 ? 10.0 : 9.0) / 12, 0);
				break;
			case Scenario::CabSw: s.set ("Cab Sw", 1.0, 5); break;
			case Scenario::Bypass: s.set ("Bypass", 1.0, 0); break;
			case Scenario::ToneStackModel: s.set ("TSModel", 0.7, 3); break;
			default: break;
		}
	if (scenario == Scenario::Preset10To9 && block == 1)
		s.set ("Factory Presets", 10.0 / 12, 0);
	if (scenario == Scenario::Bypass && since == 40)
		s.set ("Bypass", 0.0, 9);
	if (scenario == Scenario::MidsSweep && since >= 0 && since < 100)
		s.set ("Mids", since / 100.0, (block * 7) % kBlock);
	if (scenario == Scenario::VolumePoints && since >= 0 && since < 50)
	{
		s.set ("Volume", 0.3 + 0.01 * since, 11);
		s.set ("Volume", 0.5, 40);
	}
}

bool writeRaw (const std::string& path, const std::vector<float>& x)
{
	FILE* f = std::fopen (path.c_str (), "wb");
	if (!f)
		return false;
	const bool ok = std::fwrite (x.data (), sizeof (float), x.size (), f) == x.size ();
	return std::fclose (f) == 0 && ok;
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 3)
	{
		std::fprintf (stderr, "usage: ferrowind-live-renders BUNDLE FOLDER\n");
		return 2;
	}
	const SubjectFactory make = ourSubjects (argv[1], Quality::AntiAliased);
	const std::string folder = argv[2];
	for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
		for (const Case& c : kCases)
		{
			auto subject = make (rate, kBlock);
			if (!subject)
			{
				std::fprintf (stderr, "no instance of %s\n", argv[1]);
				return 1;
			}
			const int frames = static_cast<int> (rate * 0.6);
			const std::vector<float> in = input (rate, frames, 110.0, 3.0, 1u);
			std::vector<float> out (in.size ());
			const int switchBlock = static_cast<int> (rate * 0.2) / kBlock;
			for (int b = 0; b * kBlock < frames; ++b)
			{
				changesAt (*subject, c.scenario, b, switchBlock);
				const int at = b * kBlock;
				subject->process (in.data () + at, out.data () + at,
				                  std::min (kBlock, frames - at));
			}
			const std::string path =
			    folder + "/" + c.name + "-" + std::to_string (static_cast<int> (rate)) + ".f32";
			if (!writeRaw (path, out))
			{
				std::fprintf (stderr, "cannot write %s\n", path.c_str ());
				return 1;
			}
		}
	for (int rate : {48000, 96000})
	{
		const std::string path = folder + "/stereo-input-" + std::to_string (rate) + ".wav";
		const std::vector<float> left = input (rate, rate, 110.0, 2.0, 1u);
		const std::vector<float> right = input (rate, rate, 164.8, 3.0, 2u);
		const float* channels[2] = {left.data (), right.data ()};
		try
		{
			Ferrowind::Render::CAudioWriter writer (path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, rate);
			writer.write (channels, rate);
			writer.commit ();
		}
		catch (const std::exception& e)
		{
			std::fprintf (stderr, "cannot write %s: %s\n", path.c_str (), e.what ());
			return 1;
		}
	}
	return 0;
}

// ferrowind-demo OUTDIR: writes the guitar and bass DI recordings the demo renders.

#include "tools/demo/CDemoSynth.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kSampleRate = 48000;

// Writes mono 24-bit PCM at 48 kHz. Returns false if the open fails, fewer frames are written or
// the close fails; the file is closed even after a short write.
bool writeWav (const std::string& path, const std::vector<float>& samples)
{
	SF_INFO info {};
	info.samplerate = kSampleRate;
	info.channels = 1;
	info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
	SNDFILE* file = sf_open (path.c_str (), SFM_WRITE, &info);
	if (!file)
	{
		std::fprintf (stderr, "ferrowind-demo: %s: %s\n", path.c_str (), sf_strerror (nullptr));
		return false;
	}
	const auto n = static_cast<sf_count_t> (samples.size ());
	const bool ok = sf_writef_float (file, samples.data (), n) == n;
	return sf_close (file) == 0 && ok;
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: ferrowind-demo OUTDIR\n");
		return 2;
	}
	const std::string folder = argv[1];
	// -6 dB, about 0.501 of full scale.
	const double peak = std::pow (10.0, -6.0 / 20.0);
	const Ferrowind::Demo::CDemoSynth synth (kSampleRate);
	// && stops early: if the guitar file fails, the bass is neither rendered nor written.
	const bool ok =
	    writeWav (folder + "/guitar-di.wav",
	              synth.render (Ferrowind::Demo::guitarScore (), peak)) &&
	    writeWav (folder + "/bass-di.wav", synth.render (Ferrowind::Demo::bassScore (), peak));
	// 3 marks a write failure, distinct from 2 for bad usage.
	return ok ? 0 : 3;
}

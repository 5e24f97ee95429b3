// ferrowind-measure FILE...: length, sample peak and integrated loudness of audio files (TSV).

#include "tools/demo/CLoudnessMeter.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

int main (int argc, char** argv)
{
	if (argc < 2)
	{
		std::fprintf (stderr, "usage: ferrowind-measure FILE...\n");
		// Exit status 2 marks a usage error, apart from 3 for files that could not be opened.
		return 2;
	}
	int result = 0;
	std::printf ("file\tseconds\tpeak_dbfs\tloudness_lufs\n");
	for (int a = 1; a < argc; ++a)
	{
		SF_INFO info {};
		SNDFILE* file = sf_open (argv[a], SFM_READ, &info);
		if (!file)
		{
			std::fprintf (stderr, "ferrowind-measure: %s: %s\n", argv[a], sf_strerror (nullptr));
			// An unreadable file sets exit status 3 but does not stop the run: every other file is
			// still measured.
			result = 3;
			continue;
		}
		Ferrowind::Demo::CLoudnessMeter meter (info.samplerate, info.channels);
		// Room for 4096 interleaved frames, so a stereo file needs 8192 floats.
		std::vector<float> buffer (static_cast<size_t> (4096 * info.channels));
		long long frames = 0;
		// The length counts the frames actually read rather than trusting the header, so 96000
		// frames at 48000 Hz print as 2.00 seconds.
		for (sf_count_t n; (n = sf_readf_float (file, buffer.data (), 4096)) > 0; frames += n)
			meter.add (buffer.data (), n);
		sf_close (file);
		std::printf ("%s\t%.2f\t%.1f\t%.1f\n", argv[a], double (frames) / info.samplerate,
		             meter.peakDb (), meter.integratedLoudness ());
	}
	return result;
}

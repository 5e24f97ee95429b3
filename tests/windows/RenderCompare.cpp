// render_compare A.wav B.wav LIMIT_DB: how far render B is from render A, as the level of the
// difference relative to A (RMS and peak, in dB). Fails when either is above LIMIT_DB or the
// files differ in shape. scripts/test-windows.sh runs it on the Linux and Windows renders.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool readAll (const char* path, SF_INFO& info, std::vector<float>& samples)
{
	SNDFILE* file = sf_open (path, SFM_READ, &info);
	if (!file)
	{
		std::fprintf (stderr, "render_compare: %s: %s\n", path, sf_strerror (nullptr));
		return false;
	}
	samples.resize (static_cast<size_t> (info.frames * info.channels));
	const sf_count_t got = sf_readf_float (file, samples.data (), info.frames);
	sf_close (file);
	return got == info.frames;
}

double decibels (double ratio) { return ratio > 0 ? 20 * std::log10 (ratio) : -INFINITY; }

} // namespace

int main (int argc, char** argv)
{
	if (argc != 4)
	{
		std::fprintf (stderr, "usage: render_compare A.wav B.wav LIMIT_DB\n");
		return 2;
	}
	SF_INFO a {}, b {};
	std::vector<float> x, y;
	if (!readAll (argv[1], a, x) || !readAll (argv[2], b, y))
		return 2;
	if (a.channels != b.channels || a.samplerate != b.samplerate || a.frames != b.frames)
	{
		std::fprintf (stderr,
		              "render_compare: shapes differ: %d/%d channels, %d/%d Hz, %lld/%lld frames\n",
		              a.channels, b.channels, a.samplerate, b.samplerate,
		              static_cast<long long> (a.frames), static_cast<long long> (b.frames));
		return 1;
	}
	double signal = 0, error = 0, peak = 0, peakError = 0;
	size_t differing = 0;
	for (size_t i = 0; i < x.size (); ++i)
	{
		const double d = static_cast<double> (y[i]) - static_cast<double> (x[i]);
		signal += static_cast<double> (x[i]) * x[i];
		error += d * d;
		peak = std::max (peak, std::fabs (static_cast<double> (x[i])));
		peakError = std::max (peakError, std::fabs (d));
		differing += d != 0;
	}
	const double rmsDb =
	    signal > 0 ? decibels (std::sqrt (error / signal)) : (error > 0 ? INFINITY : -INFINITY);
	const double peakDb =
	    peak > 0 ? decibels (peakError / peak) : (peakError > 0 ? INFINITY : -INFINITY);
	const double limit = std::atof (argv[3]);
	std::printf ("render_compare: %lld frames x %d channels, %zu samples differ; difference %.1f "
	             "dB RMS, %.1f dB "
	             "peak relative to the reference (limit %.1f dB)\n",
	             static_cast<long long> (a.frames), a.channels, differing, rmsDb, peakDb, limit);
	if (signal <= 0)
	{
		std::fprintf (stderr, "render_compare: the reference is silent\n");
		return 1;
	}
	return rmsDb <= limit && peakDb <= limit ? 0 : 1;
}

/*
 * Renders one input file through a newly created plug-in instance. outputFormat chooses the
 * libsndfile format from the output name and the input's format, and createInstance builds and
 * starts an instance with the run's settings. render reads the input block by block, feeds the
 * plug-in and pads with silence after the input ends to carry out latency plus tail. It drops the
 * latency from the start, writes the rest, commits, then keeps the stopped instance's state in
 * m_LastState. The interrupt flag is polled once per block.
 */
#include "tools/render/CRenderer.h"

#include "tools/render/CAudioReader.h"
#include "tools/render/CAudioWriter.h"
#include "tools/render/CProgress.h"
#include "tools/render/CRenderError.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <ctime>

namespace Ferrowind::Render {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// An infinite tail is rendered until a second of silence, at most this long.
constexpr double kMaxOpenTailSeconds = 30;
// Any output sample whose magnitude is at or above this value makes a block count as not silent
// during an open tail.
constexpr float kSilence = 1e-6f; // -120 dBFS

// Measures CPU time of the calling thread only, so processCpuSeconds excludes time spent on other
// threads.
double threadCpuSeconds ()
{
	timespec ts {};
	clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
	return double (ts.tv_sec) + double (ts.tv_nsec) * 1e-9;
}

// Uses the steady clock, so measured intervals do not jump when the system clock is changed.
class CStopwatch
{
public:
	CStopwatch () : m_Start (std::chrono::steady_clock::now ()) {}
	double seconds () const
	{
		return std::chrono::duration<double> (std::chrono::steady_clock::now () - m_Start).count ();
	}

private:
	std::chrono::steady_clock::time_point m_Start;
};

// Returns the extension in lower case without its dot: "Out.WAV" gives "wav", and a name without
// an extension gives "", which makes containerFor fall back.
std::string extensionOf (const std::string& path)
{
	std::string ext = std::filesystem::path (path).extension ().string ();
	if (ext.empty ())
		return {};
	ext.erase (0, 1); // the dot
	for (char& c : ext)
		c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
	return ext;
}

// An unknown or empty extension keeps the fallback, which outputFormat passes as the input's
// container.
int containerFor (const std::string& ext, int fallback)
{
	if (ext == "wav")
		return SF_FORMAT_WAV;
	if (ext == "flac")
		return SF_FORMAT_FLAC;
	if (ext == "aif" || ext == "aiff")
		return SF_FORMAT_AIFF;
	if (ext == "ogg" || ext == "oga")
		return SF_FORMAT_OGG;
	return fallback;
}

// The default "this" reads naturally in "... for this output" and "... in this" messages.
const char* containerName (int major)
{
	switch (major)
	{
		case SF_FORMAT_WAV: return "WAV";
		case SF_FORMAT_FLAC: return "FLAC";
		case SF_FORMAT_AIFF: return "AIFF";
		case SF_FORMAT_OGG: return "Ogg";
		default: return "this";
	}
}

// Probes only whether the container and sample-format pair is valid; the 48000 Hz stereo values
// are fixed and do not reflect the real file.
bool formatOk (int format)
{
	SF_INFO info {};
	info.samplerate = 48000;
	info.channels = 2;
	info.format = format;
	return sf_format_check (&info) != 0;
}

// Formats a frame count as seconds with one decimal: 96000 frames at 48000 Hz give "2.0 s".
std::string seconds (long long frames, int rate)
{
	char text[32];
	std::snprintf (text, sizeof text, "%.1f s", double (frames) / rate);
	return text;
}

} // namespace

// Only references are stored, so the module, settings and options must outlive the renderer.
CRenderer::CRenderer (Host::PluginModule& module, const CPlugInSettings& settings,
                      const CRenderOptions& options, const volatile std::sig_atomic_t* interrupted)
: m_Module (module), m_Settings (settings), m_Options (options), m_pInterrupted (interrupted)
{}

// Examples: a FLAC PCM_24 input written to "out.ogg" cannot keep PCM_24 in Ogg, so it becomes
// Vorbis. A WAV float input written to "out.flac" fails the float check and, not being 8- or
// 16-bit, becomes PCM_24.
int CRenderer::outputFormat (int inputFormat, const std::string& output, SampleFormat format)
{
	const int inMajor = inputFormat & SF_FORMAT_TYPEMASK;
	const int inSub = inputFormat & SF_FORMAT_SUBMASK;
	const int major = containerFor (extensionOf (output), inMajor);
	int sub = 0;
	switch (format)
	{
		case SampleFormat::kPcm16: sub = SF_FORMAT_PCM_16; break;
		case SampleFormat::kPcm24: sub = SF_FORMAT_PCM_24; break;
		case SampleFormat::kFloat: sub = SF_FORMAT_FLOAT; break;
		case SampleFormat::kKeep:
			// The same container keeps the input's sample format without a probe; the final
			// formatOk check below still applies to it.
			if (major == inMajor || formatOk (major | inSub))
				sub = inSub;
			else if (major == SF_FORMAT_OGG)
				sub = SF_FORMAT_VORBIS;
			else if (inSub == SF_FORMAT_PCM_16 || inSub == SF_FORMAT_PCM_S8 ||
			         inSub == SF_FORMAT_PCM_U8)
				sub = SF_FORMAT_PCM_16;
			else
				sub = SF_FORMAT_PCM_24;
			break;
	}
	// Reached, for example, by --format float with a FLAC output; an explicit format and a kept
	// one get different messages.
	if (!formatOk (major | sub))
	{
		const char* name = format == SampleFormat::kPcm16   ? "16"
		                   : format == SampleFormat::kPcm24 ? "24"
		                                                    : "float";
		if (format != SampleFormat::kKeep)
			throw CRenderError (kExitUsage, std::string ("--format ") + name +
			                                    " is not possible for " + containerName (major) +
			                                    " output (" + output + ")");
		throw CRenderError (kExitUsage, output + ": cannot keep the input's sample format in " +
		                                    containerName (major) + "; choose one with --format");
	}
	return major | sub;
}

// Settings are applied in two phases around start. start receives the block size and offline mode,
// and the failure message names mono only for one channel and stereo otherwise.
std::unique_ptr<Host::PlugInstance> CRenderer::createInstance (double sampleRate,
                                                               int channels) const
{
	std::string error;
	auto plug = Host::PlugInstance::create (m_Module.factory (), error);
	if (!plug)
		throw CRenderError (kExitPlugIn, m_Module.binaryPath () + ": " + error);
	m_Settings.applyBeforeStart (*plug);
	if (!plug->start (sampleRate, m_Options.m_nBlock, channels, kOffline))
		throw CRenderError (kExitPlugIn,
		                    m_Module.binaryPath () + ": refuses " +
		                        (channels == 1 ? "mono" : "stereo") + " processing at " +
		                        std::to_string (static_cast<int> (sampleRate)) + " Hz");
	m_Settings.applyAfterStart (*plug);
	return plug;
}

RenderStats CRenderer::render (const std::string& input, const std::string& output,
                               CProgress& progress)
{
	const CStopwatch wall;
	RenderStats stats;
	CAudioReader reader (input);
	// The output format is settled before the instance and the writer are created, so a format
	// error ends the run before either exists.
	const int format = outputFormat (reader.info ().format, output, m_Options.m_eFormat);
	const int channels = reader.channels ();
	const int rate = reader.sampleRate ();
	stats.sampleRate = rate;
	stats.channels = channels;

	const CStopwatch setup;
	auto plug = createInstance (rate, channels);
	// Asked after the first block: settings such as a cabinet switch may move it.
	stats.latency = plug->processor ()->getLatencySamples ();
	const uint32 reportedTail = plug->processor ()->getTailSamples ();
	// An open tail applies only when no --tail was given and the plug-in reports an infinite tail.
	const bool openTail = !m_Options.m_TailSeconds && reportedTail == kInfiniteTail;
	// Tail in frames: an explicit 2.5 s at 44100 Hz gives 110250. An open tail is capped at
	// kMaxOpenTailSeconds, otherwise the plug-in's reported tail samples are used.
	long long tail = m_Options.m_TailSeconds ? std::llround (*m_Options.m_TailSeconds * rate)
	                 : openTail              ? std::llround (kMaxOpenTailSeconds * rate)
	                                         : reportedTail;
	stats.setupSeconds = setup.seconds ();

	CAudioWriter writer (output, format, channels, rate);

	const int block = m_Options.m_nBlock;
	std::vector<std::vector<float>> inBuffers (2, std::vector<float> (block));
	std::vector<std::vector<float>> outBuffers (2, std::vector<float> (block));
	float* in[2] = {inBuffers[0].data (), inBuffers[1].data ()};
	float* out[2] = {outBuffers[0].data (), outBuffers[1].data ()};

	// `skip` is how many leading output frames to discard. `padding` is how much silence to feed
	// after the input, so that the delayed end and the tail both come out.
	long long skip = m_Options.m_bLatencyTrim ? stats.latency : 0;
	long long padding = static_cast<long long> (stats.latency) + tail;
	long long fed = 0;
	long long silentRun = 0;
	bool ended = false;
	// The progress total is the input length, clamped at zero, plus the padding.
	progress.begin (input, std::max (reader.frames (), 0LL) + padding, rate);
	for (;;)
	{
		// Throwing here leaves commit unreached for this output.
		if (m_pInterrupted && *m_pInterrupted)
			throw CRenderError (kExitInterrupted, "interrupted; " + output + " not written");
		int frames = 0;
		if (!ended)
		{
			const CStopwatch read;
			frames = reader.read (in, block);
			stats.readSeconds += read.seconds ();
			stats.inputFrames += frames;
			// A short read marks the end; an input whose length is an exact multiple of the block
			// ends on the following read of zero frames.
			if (frames < block)
				ended = true;
		}
		if (ended)
		{
			// The input has ended: silence carries the latency and the tail out.
			const int pad = static_cast<int> (std::min<long long> (block - frames, padding));
			for (int c = 0; c < channels; ++c)
				std::fill (in[c] + frames, in[c] + frames + pad, 0.0f);
			frames += pad;
			padding -= pad;
		}
		// Zero frames occur only once the input has ended and the padding is used up, including an
		// empty input with no padding.
		if (frames == 0)
			break;

		const double cpu = threadCpuSeconds ();
		if (plug->process (in, out, frames) != kResultOk)
			throw CRenderError (kExitPlugIn,
			                    m_Module.binaryPath () + ": process failed in " + input);
		stats.processCpuSeconds += threadCpuSeconds () - cpu;
		fed += frames;

		// With latency 700 and block 512, the first block drops all 512 and writes none; the
		// second drops 188 and writes 324.
		const int drop = static_cast<int> (std::min<long long> (skip, frames));
		skip -= drop;
		const float* written[2] = {out[0] + drop, out[1] + drop};
		const CStopwatch write;
		writer.write (written, frames - drop);
		stats.writeSeconds += write.seconds ();
		stats.outputFrames += frames - drop;
		progress.update (fed);

		// Silence is only judged after the input ended and the latency is fully trimmed, and only
		// over the frames actually written.
		if (openTail && ended && skip == 0)
		{
			bool silent = true;
			for (int c = 0; c < channels && silent; ++c)
				for (int i = drop; i < frames && silent; ++i)
					silent = std::fabs (out[c][i]) < kSilence;
			// Silent frames add up across consecutive blocks, and any louder sample resets the
			// count; reaching `rate` frames (one second) ends the render early, otherwise the
			// padding limit ends it.
			silentRun = silent ? silentRun + (frames - drop) : 0;
			if (silentRun >= rate)
				break;
		}
	}
	// With input 48000, latency 100, trimming on and a tail of 4800, fed is 52900, output is 52800
	// and the tail comes out as 4800.
	stats.tail = stats.outputFrames - stats.inputFrames -
	             (m_Options.m_bLatencyTrim ? 0 : static_cast<long long> (stats.latency));

	const CStopwatch commit;
	writer.commit ();
	stats.writeSeconds += commit.seconds ();
	// The state is saved after stop, so lastState reflects the instance as it ended this render.
	plug->stop ();
	plug->saveState (m_LastState);
	stats.wallSeconds = wall.seconds ();
	// Audio seconds fed divided by wall time: 10 s of audio in 2 s gives "5.0x realtime".
	const double speed = stats.wallSeconds > 0 ? double (fed) / rate / stats.wallSeconds : 0;
	char summary[64];
	std::snprintf (summary, sizeof summary, ", %.1fx realtime", speed);
	progress.end (input + " -> " + output + " (" + seconds (stats.outputFrames, rate) + summary +
	              ")");
	return stats;
}

} // namespace Ferrowind::Render

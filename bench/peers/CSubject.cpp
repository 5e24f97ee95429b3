/*
 * Builds the subjects the benchmark runs: our plug-in loaded through its own module and instance
 * classes, our LV2 bundle, and chains of installed LV2 plug-ins hosted through CLv2Host.
 * makeSubject picks the builder by name, and most builders record the heap in use before creating
 * plug-ins in heapBefore. The caller feeds blocks through process and then checks the whole run
 * with verify. The base verify rejects non-finite, silent or unchanged output; the convolver
 * subject also compares its output against a direct convolution. Settings for our plug-in reach it
 * through a settings file under a config folder that is set for the whole process.
 */
#include "bench/peers/CSubject.h"

#include "bench/peers/CLv2Host.h"
#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include <lv2/atom/atom.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <stdlib.h>

namespace Ferrowind::Bench {

namespace {

// Length of each convolver response. It is the length written to the file the convolver loads and
// the length used by the reference convolution.
constexpr int kTaps = 1024;

constexpr const char* kGxAmpStereo =
    "http://guitarix.sourceforge.net/plugins/gx_amp_stereo#GUITARIX_ST";
constexpr const char* kGxAmp = "http://guitarix.sourceforge.net/plugins/gx_amp#GUITARIX";
constexpr const char* kGxCabinet = "http://guitarix.sourceforge.net/plugins/gx_cabinet#CABINET";
constexpr const char* kConvolver = "http://gareus.org/oss/lv2/zeroconvolv#Stereo";
constexpr const char* kConvolverIr = "http://gareus.org/oss/lv2/zeroconvolv#ir";

// Any channel other than 0 reads the right signal.
const std::vector<float>& channelOf (const StereoSignal& s, int c)
{
	return c == 0 ? s.left : s.right;
}

// Our plug-in as any host loads it: the bundle, its factory, one instance in realtime mode.
class COurs : public CSubject
{
public:
	// The module is declared before the instance, so the instance is destroyed before the module
	// it came from.
	COurs (std::unique_ptr<Host::PluginModule> module, std::unique_ptr<Host::PlugInstance> plug,
	       int channels)
	: m_pModule (std::move (module)), m_pPlug (std::move (plug)), m_nChannels (channels)
	{}

	int channels () const override { return m_nChannels; }

	void process (const float* const* in, float* const* out, int frames) override
	{
		// A refused block is latched and never cleared, so verify fails the whole run.
		if (m_pPlug->process (in, out, frames) != Steinberg::kResultOk)
			m_bFailed = true;
	}

	std::string verify (const StereoSignal& in, const StereoSignal& out) const override
	{
		return m_bFailed ? "process refused a block" : CSubject::verify (in, out);
	}

	std::vector<std::string> describe () const override
	{
		return {"ferrowind: default preset, realtime process mode, " + m_Quality};
	}

	// Returns false for an unknown parameter name. Ordinary parameters are queued as input changes
	// for the next process call.
	bool change (const std::string& control, double normalized) override
	{
		const auto found = m_pPlug->findParameter (control);
		if (found < 0)
			return false;
		const auto id = static_cast<Steinberg::Vst::ParamID> (found);
		// Program changes reach the processor from the controller, as hosts send them; the
		// engine takes the preset at the start of the next block.
		if (control == "Factory Presets")
			return m_pPlug->controller ()->setParamNormalized (id, normalized) ==
			       Steinberg::kResultOk;
		m_pPlug->inputChanges ().set (id, normalized);
		return true;
	}

	// Text for describe, set by makeOurs.
	std::string m_Quality;

private:
	std::unique_ptr<Host::PluginModule> m_pModule;
	std::unique_ptr<Host::PlugInstance> m_pPlug;
	int m_nChannels;
	bool m_bFailed = false;
};

// LV2 plug-ins run one after the other on block buffers of their own: ports stay connected
// (connecting is costly for some peers), blocks are copied in and out.
class CLv2Chain : public CSubject
{
public:
	// All six buffers are sized to block, so process must not be given more than block frames.
	// Mono chains use only channel 0.
	CLv2Chain (int channels, int block) : m_nChannels (channels)
	{
		for (auto* buffers : {&m_In, &m_Mid, &m_Out})
			for (auto& b : *buffers)
				b.assign (static_cast<size_t> (block), 0.0f);
	}

	int channels () const override { return m_nChannels; }

	// Plug-ins run in the order they were added. Which buffers each one reads and writes is fixed
	// by the wiring in the builders, through m_Mid when plug-ins are chained.
	void process (const float* const* in, float* const* out, int frames) override
	{
		const size_t bytes = sizeof (float) * static_cast<size_t> (frames);
		for (int c = 0; c < m_nChannels; ++c)
			std::memcpy (m_In[c].data (), in[c], bytes);
		for (auto& plugin : m_Plugins)
			plugin->run (static_cast<uint32_t> (frames));
		for (int c = 0; c < m_nChannels; ++c)
			std::memcpy (out[c], m_Out[c].data (), bytes);
	}

	// Runs each plug-in's pending work and returns the total count.
	int settle () override
	{
		int performed = 0;
		for (auto& plugin : m_Plugins)
			performed += plugin->performWork ();
		return performed;
	}

	bool workPending () const override
	{
		return std::any_of (m_Plugins.begin (), m_Plugins.end (),
		                    [] (const auto& p) { return p->workPending (); });
	}

	// One line per plug-in: its URI followed by each control input as symbol=value.
	std::vector<std::string> describe () const override
	{
		std::vector<std::string> lines;
		for (const auto& plugin : m_Plugins)
		{
			std::string line = plugin->uri () + ":";
			for (const auto& [symbol, value] : plugin->controlInputs ())
			{
				char text[64];
				std::snprintf (text, sizeof text, " %s=%g", symbol.c_str (), value);
				line += text;
			}
			lines.push_back (line);
		}
		return lines;
	}

	void loadBundle (const std::string& folder) { m_World.loadBundle (folder); }

	// Returns a pointer owned by the chain, valid while the chain lives, or nullptr with error
	// set.
	CLv2Plugin* add (const char* uri, double rate, int block, std::string& error)
	{
		auto plugin = CLv2Plugin::create (m_World, uri, rate, block, error);
		if (!plugin)
			return nullptr;
		m_Plugins.push_back (std::move (plugin));
		return m_Plugins.back ().get ();
	}

	float* in (int c) { return m_In[c].data (); }
	float* mid (int c) { return m_Mid[c].data (); }
	float* out (int c) { return m_Out[c].data (); }

	// Stops at the first plug-in that refuses; plug-ins before it stay active.
	bool activate (std::string& error)
	{
		for (auto& plugin : m_Plugins)
			if (!plugin->activate (error))
				return false;
		return true;
	}

protected:
	// Declared before m_Plugins, so it is destroyed after them.
	CLv2World m_World; // outlives the plug-ins
	std::vector<std::unique_ptr<CLv2Plugin>> m_Plugins;

private:
	int m_nChannels;
	std::vector<float> m_In[2], m_Mid[2], m_Out[2];
};

// The convolver must also compute what it claims: its output is checked against a direct
// convolution of the input with the response it was given, shifted by the latency it reports.
class CConvolverChain : public CLv2Chain
{
public:
	CConvolverChain (int block) : CLv2Chain (2, block)
	{
		for (int c = 0; c < 2; ++c)
			m_Responses[c] = makeResponse (kTaps, c);
	}

	const std::vector<float>& response (int c) const { return m_Responses[c]; }

	// After the base checks, each channel is compared in two windows against the input convolved
	// with its response and delayed by the reported latency. For 48000 frames the windows are
	// samples 0-8192 and 24000-28096. The sum stops at the first tap whose input index falls
	// before 0, since every later tap would too. A window fails when its largest error exceeds
	// 1e-7 + 1e-5 × peak (5.1e-6 for a peak of 0.5), or when the expected signal is all zero.
	std::string verify (const StereoSignal& in, const StereoSignal& out) const override
	{
		std::string problem = CSubject::verify (in, out);
		if (!problem.empty ())
			return problem;
		// The latency is read from the plug-in after the run, so it is the value it reported while
		// processing.
		const auto latency = static_cast<long> (m_Plugins.front ()->latency ());
		const long frames = static_cast<long> (in.left.size ());
		// The start, and a stretch in the middle where the input is loud.
		const std::pair<long, long> windows[] = {
		    {0, std::min (frames, 8192L)}, {frames / 2, std::min (frames, frames / 2 + 4096)}};
		for (int c = 0; c < 2; ++c)
		{
			const auto& x = channelOf (in, c);
			const auto& y = channelOf (out, c);
			const auto& h = m_Responses[c];
			for (const auto& [begin, end] : windows)
			{
				double worst = 0.0;
				double peak = 0.0;
				for (long n = begin; n < end; ++n)
				{
					double expected = 0.0;
					for (long k = 0; k < kTaps; ++k)
					{
						const long i = n - latency - k;
						if (i < 0)
							break;
						expected += static_cast<double> (h[static_cast<size_t> (k)]) *
						            x[static_cast<size_t> (i)];
					}
					peak = std::max (peak, std::abs (expected));
					worst = std::max (worst, std::abs (expected - y[static_cast<size_t> (n)]));
				}
				if (peak <= 0.0 || worst > 1e-7 + 1e-5 * peak)
				{
					char text[160];
					std::snprintf (text, sizeof text,
					               "channel %d, samples %ld-%ld: differs from the convolution "
					               "by %.3g (peak %.3g, latency %ld)",
					               c, begin, end, worst, peak, latency);
					return text;
				}
			}
		}
		return {};
	}

private:
	std::vector<float> m_Responses[2];
};

// Interleaves the two responses into a stereo 32-bit float WAV at the given rate, truncated to
// whole hertz; right must be at least as long as left. Fails if the file cannot be opened or if
// fewer frames than given are written.
bool writeResponses (const std::string& path, double rate, const std::vector<float>& left,
                     const std::vector<float>& right, std::string& error)
{
	SF_INFO info {};
	info.samplerate = static_cast<int> (rate);
	info.channels = 2;
	info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
	SNDFILE* file = sf_open (path.c_str (), SFM_WRITE, &info);
	if (!file)
	{
		error = "cannot write " + path;
		return false;
	}
	std::vector<float> frames (2 * left.size ());
	for (size_t i = 0; i < left.size (); ++i)
	{
		frames[2 * i] = left[i];
		frames[2 * i + 1] = right[i];
	}
	const auto written =
	    sf_writef_float (file, frames.data (), static_cast<sf_count_t> (left.size ()));
	sf_close (file);
	if (written != static_cast<sf_count_t> (left.size ()))
	{
		error = "short write to " + path;
		return false;
	}
	return true;
}

// The quality line of the settings file our plug-in reads when processing is set up, in a folder
// of this run's own; an empty file leaves the live default.
bool chooseQuality (const std::string& scratch, const std::string& quality, std::string& error)
{
	// The file ends up at scratch/config/ferrowind/settings and replaces any earlier one there.
	const std::filesystem::path folder = std::filesystem::path (scratch) / "config";
	std::error_code failed;
	std::filesystem::create_directories (folder / "ferrowind", failed);
	std::ofstream file (folder / "ferrowind" / "settings");
	if (!quality.empty ())
		file << "quality=" << quality << "\n";
	// A failed directory creation also leaves the file unopened, so both are checked together
	// after the write.
	if (failed || !file)
	{
		error = "cannot write the settings file in " + scratch;
		return false;
	}
	::setenv ("XDG_CONFIG_HOME", folder.c_str (), 1);
	return true;
}

// Heap use is sampled after the module is loaded and before the instance exists, so heapBefore
// leaves out the module itself. Any failure returns nullptr with error set, either by the failing
// step or here.
std::unique_ptr<CSubject> makeOurs (int channels, const std::string& quality, double rate,
                                    int block, const std::string& bundle,
                                    const std::string& scratch, std::string& error)
{
	if (!chooseQuality (scratch, quality, error))
		return nullptr;
	auto module = Host::PluginModule::load (bundle, error);
	if (!module)
		return nullptr;
	const size_t before = heapInUse ();
	auto plug = Host::PlugInstance::create (module->factory (), error);
	if (!plug)
		return nullptr;
	if (!plug->start (rate, block, channels))
	{
		error = "our plug-in refused to start";
		return nullptr;
	}
	auto ours = std::make_unique<COurs> (std::move (module), std::move (plug), channels);
	ours->m_Quality = quality.empty () ? "live default quality" : "quality=" + quality;
	ours->heapBefore = before;
	return ours;
}

// Our LV2 bundle in the peers' host: the same block loop, port buffers and copies as theirs.
std::unique_ptr<CSubject> makeOursLv2 (double rate, int block, std::string& error)
{
	// Our stereo ports are wired straight from the chain's inputs to its outputs, with no mid
	// stage.
	auto chain = std::make_unique<CLv2Chain> (2, block);
	chain->loadBundle (FERROWIND_LV2_BUNDLE_PATH);
	CLv2Plugin* amp = chain->add (FERROWIND_LV2_URI, rate, block, error);
	if (!amp)
		return nullptr;
	const bool wired =
	    amp->connectAudio ("in_l", chain->in (0)) && amp->connectAudio ("in_r", chain->in (1)) &&
	    amp->connectAudio ("out_l", chain->out (0)) && amp->connectAudio ("out_r", chain->out (1));
	if (!wired)
	{
		error = "our LV2 ports are not what this benchmark expects";
		return nullptr;
	}
	return chain->activate (error) ? std::move (chain) : nullptr;
}

std::unique_ptr<CSubject> makeGuitarixStereo (double rate, int block, std::string& error)
{
	auto chain = std::make_unique<CLv2Chain> (2, block);
	// The heap is sampled after the chain and its world exist and before the first plug-in is
	// created.
	chain->heapBefore = heapInUse ();
	CLv2Plugin* amp = chain->add (kGxAmpStereo, rate, block, error);
	// Each add runs only if the previous one succeeded, so error holds the first failure.
	CLv2Plugin* left = amp ? chain->add (kGxCabinet, rate, block, error) : nullptr;
	CLv2Plugin* right = left ? chain->add (kGxCabinet, rate, block, error) : nullptr;
	if (!right)
		return nullptr;
	// The stereo amp writes into the mid buffers. One mono cabinet per channel reads one of them
	// and writes the output.
	const bool wired =
	    amp->connectAudio ("in", chain->in (0)) && amp->connectAudio ("in1", chain->in (1)) &&
	    amp->connectAudio ("out", chain->mid (0)) && amp->connectAudio ("out1", chain->mid (1)) &&
	    left->connectAudio ("in", chain->mid (0)) && left->connectAudio ("out", chain->out (0)) &&
	    right->connectAudio ("in", chain->mid (1)) && right->connectAudio ("out", chain->out (1));
	if (!wired)
	{
		error = "guitarix ports are not what this benchmark expects";
		return nullptr;
	}
	return chain->activate (error) ? std::move (chain) : nullptr;
}

std::unique_ptr<CSubject> makeGuitarixMono (double rate, int block, std::string& error)
{
	auto chain = std::make_unique<CLv2Chain> (1, block);
	chain->heapBefore = heapInUse ();
	CLv2Plugin* amp = chain->add (kGxAmp, rate, block, error);
	CLv2Plugin* cabinet = amp ? chain->add (kGxCabinet, rate, block, error) : nullptr;
	if (!cabinet)
		return nullptr;
	// Mono chain: amp into mid, cabinet from mid into the output, all on channel 0.
	const bool wired = amp->connectAudio ("in", chain->in (0)) &&
	                   amp->connectAudio ("out", chain->mid (0)) &&
	                   cabinet->connectAudio ("in", chain->mid (0)) &&
	                   cabinet->connectAudio ("out", chain->out (0));
	if (!wired)
	{
		error = "guitarix ports are not what this benchmark expects";
		return nullptr;
	}
	return chain->activate (error) ? std::move (chain) : nullptr;
}

// The preset variant loads its response through state restore (the configurable one takes a
// patch:Set message instead; both end in the same engine).
std::unique_ptr<CSubject> makeConvolver (double rate, int block, const std::string& scratch,
                                         std::string& error)
{
	// The response file is written before the convolver exists. restore then hands it the path as
	// an atom Path with a terminating NUL byte, and because restore also runs the worker, the
	// response is loaded before activation.
	auto chain = std::make_unique<CConvolverChain> (block);
	const std::string path = scratch + "/response-1024.wav";
	if (!writeResponses (path, rate, chain->response (0), chain->response (1), error))
		return nullptr;
	chain->heapBefore = heapInUse ();
	CLv2Plugin* convolver = chain->add (kConvolver, rate, block, error);
	if (!convolver)
		return nullptr;
	const bool wired = convolver->connectAudio ("in_1", chain->in (0)) &&
	                   convolver->connectAudio ("in_2", chain->in (1)) &&
	                   convolver->connectAudio ("out_1", chain->out (0)) &&
	                   convolver->connectAudio ("out_2", chain->out (1));
	if (!wired)
	{
		error = "the convolver's ports are not what this benchmark expects";
		return nullptr;
	}
	StateValue ir {kConvolverIr, LV2_ATOM__Path, {path.begin (), path.end ()}};
	ir.value.push_back ('\0');
	if (!convolver->restore ({ir}, error))
		return nullptr;
	return chain->activate (error) ? std::move (chain) : nullptr;
}

} // namespace

// For each channel, every output sample must be finite and the output RMS must be at least 1e-4.
// In addition, sqrt(Σ(y−x)² / Σx²) must reach 0.05; for example, y = 1.02·x gives 0.02 and counts
// as unchanged. The first failing check is returned as text, and an empty string means pass. Each
// input channel must be at least as long as its output.
std::string CSubject::verify (const StereoSignal& in, const StereoSignal& out) const
{
	for (int c = 0; c < channels (); ++c)
	{
		const auto& x = channelOf (in, c);
		const auto& y = channelOf (out, c);
		double output = 0.0;
		double input = 0.0;
		double change = 0.0;
		for (size_t n = 0; n < y.size (); ++n)
		{
			if (!std::isfinite (y[n]))
				return "channel " + std::to_string (c) + ": output not finite";
			output += static_cast<double> (y[n]) * y[n];
			input += static_cast<double> (x[n]) * x[n];
			change += (static_cast<double> (y[n]) - x[n]) * (static_cast<double> (y[n]) - x[n]);
		}
		const double count = static_cast<double> (y.size ());
		if (std::sqrt (output / count) < 1e-4)
			return "channel " + std::to_string (c) + ": output silent";
		if (std::sqrt (change / input) < 0.05)
			return "channel " + std::to_string (c) + ": output equals the input";
	}
	return {};
}

size_t heapInUse ()
{
	// uordblks counts bytes allocated from the heap arenas and hblkhd bytes held in mmap'd blocks;
	// their sum is taken as the heap in use.
	const struct mallinfo2 info = ::mallinfo2 ();
	return info.uordblks + info.hblkhd;
}

// Our subjects: the live chain (the quality named "anti-aliased"), "as specified", and whatever
// the live default is; stereo and mono each.
struct OurSubject
{
	const char* name;
	const char* quality; // empty: no choice in the settings
	int channels;
};

// Each quality string goes into the settings file as written, and each name must also appear in
// subjectNames.
const OurSubject kOurSubjects[] = {
    {"ferrowind", "anti-aliased", 2},      {"ferrowind-mono", "anti-aliased", 1},
    {"ferrowind-spec", "as-specified", 2}, {"ferrowind-spec-mono", "as-specified", 1},
    {"ferrowind-default", "", 2},          {"ferrowind-default-mono", "", 1},
};

const std::vector<std::string>& subjectNames ()
{
	// Every name makeSubject accepts, in the order they are listed.
	static const std::vector<std::string> names {"ferrowind",         "ferrowind-mono",
	                                             "ferrowind-spec",    "ferrowind-spec-mono",
	                                             "ferrowind-lv2",     "gx-stereo",
	                                             "gx-mono",           "zeroconvolv",
	                                             "ferrowind-default", "ferrowind-default-mono"};
	return names;
}

// True only for the six entries of kOurSubjects; ferrowind-lv2 is not among them.
bool isOurs (const std::string& name)
{
	for (const auto& ours : kOurSubjects)
		if (name == ours.name)
			return true;
	return false;
}

// Our own subjects come from the table, and the four LV2 subjects are matched by name. Any other
// name sets error and returns nullptr.
std::unique_ptr<CSubject> makeSubject (const std::string& name, double rate, int block,
                                       const std::string& bundle, const std::string& scratch,
                                       std::string& error)
{
	for (const auto& ours : kOurSubjects)
		if (name == ours.name)
			return makeOurs (ours.channels, ours.quality, rate, block, bundle, scratch, error);
	if (name == "ferrowind-lv2")
		return makeOursLv2 (rate, block, error);
	if (name == "gx-stereo")
		return makeGuitarixStereo (rate, block, error);
	if (name == "gx-mono")
		return makeGuitarixMono (rate, block, error);
	if (name == "zeroconvolv")
		return makeConvolver (rate, block, scratch, error);
	error = "unknown subject " + name;
	return nullptr;
}

} // namespace Ferrowind::Bench

#pragma once
// Runs the built tool as a user would and reads what it leaves behind.

#include <sndfile.h>

#include <string>
#include <vector>

namespace Ferrowind::Test {

struct ToolResult
{
	int code = -1;
	std::string out;
	std::string err;
};

// Runs ferrowind-render with `args`, in `folder` when one is given; stdout and stderr are
// captured through files.
ToolResult runTool (const std::vector<std::string>& args, const std::string& folder = {});
// Any program, for the demo generator and the meter.
ToolResult runProgram (const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder = {});

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
	TempDir ();
	~TempDir ();
	TempDir (const TempDir&) = delete;
	TempDir& operator= (const TempDir&) = delete;
	std::string path (const std::string& name) const { return m_Path + "/" + name; }
	const std::string& path () const { return m_Path; }
	// Names of the files in the folder, sorted.
	std::vector<std::string> list () const;

private:
	std::string m_Path;
};

struct Audio
{
	SF_INFO info {};
	std::vector<std::vector<float>> channels;
	long long frames () const { return channels.empty () ? 0 : (long long)channels[0].size (); }
};

void writeAudio (const std::string& path, int format, int rate,
                 const std::vector<std::vector<float>>& channels);
Audio readAudio (const std::string& path);
std::vector<char> readBytes (const std::string& path);
void writeBytes (const std::string& path, const std::vector<char>& bytes);
bool exists (const std::string& path);

// Lines of text, without their line breaks.
std::vector<std::string> lines (const std::string& text);
std::vector<std::string> fields (const std::string& line, char separator = '\t');

// What the plug-in itself reports at `rate` with "Cab Sw" on or off, asked through the host
// side directly: the reference for the tool's latency trim and tail.
struct PlugInReport
{
	unsigned latency;
	unsigned tail;
};
PlugInReport askPlugIn (double rate, int channels, bool cabSwitch);

// Deterministic test signal: a decaying chirp with noise, different per channel.
std::vector<std::vector<float>> testSignal (int channels, int frames, unsigned seed = 1);

} // namespace Ferrowind::Test

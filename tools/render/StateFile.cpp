/*
 * Turns the file named by --state into the raw component-state bytes for one plug-in class.
 * readStateFile reads the file through readAll, capped at kLargestStateFile. When the bytes start
 * with the VST3 magic it hands them to componentStateOf, which parses the .vstpreset chunk list,
 * checks the class ID and copies out the component-state chunk. Any other non-empty content is
 * returned unchanged as a raw chunk. Failures leave as CRenderError: the wrong kind or size of
 * file gives kExitUsage, and an unopenable, unreadable or damaged file gives kExitFile.
 */
#include "tools/render/StateFile.h"

#include "tools/render/CRenderError.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Ferrowind::Render {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// A state chunk, or a .vstpreset holding one, is a few hundred bytes; this leaves room for
// other plug-ins' states and still refuses a device that never ends.
constexpr std::uintmax_t kLargestStateFile = 64 * 1024;

std::vector<char> readAll (const std::string& path)
{
	namespace fs = std::filesystem;
	// Built once up front because both the size check before opening and the byte count after
	// reading report the same message.
	const std::string tooLarge = "--state " + path + ": larger than a state can be (" +
	                             std::to_string (kLargestStateFile / 1024) + " KiB)";
	std::error_code error;
	// The error_code overload keeps a missing path from throwing here, so a nonexistent file skips
	// both checks and fails at the open below with the errno text.
	const fs::file_status status = fs::status (path, error);
	if (fs::exists (status) && !fs::is_regular_file (status))
		throw CRenderError (kExitUsage, "--state " + path + ": not a regular file");
	if (fs::exists (status) && fs::file_size (path, error) > kLargestStateFile)
		throw CRenderError (kExitUsage, tooLarge);
	std::ifstream in (path, std::ios::binary);
	if (!in)
		throw CRenderError (kExitFile, path + ": " + std::strerror (errno));
	// Read no further than the limit, should the file grow meanwhile.
	std::vector<char> bytes (kLargestStateFile + 1);
	in.read (bytes.data (), static_cast<std::streamsize> (bytes.size ()));
	// A short read only sets eof/fail, which is expected for any file under the cap, so only bad()
	// counts as an error.
	if (in.bad ())
		throw CRenderError (kExitFile, path + ": read error");
	bytes.resize (static_cast<size_t> (in.gcount ()));
	if (bytes.size () > kLargestStateFile)
		throw CRenderError (kExitUsage, tooLarge);
	return bytes;
}

// A .vstpreset begins with the four-byte ASCII magic VST3, and anything shorter cannot be one.
bool isPresetFile (const std::vector<char>& bytes)
{
	return bytes.size () >= 4 && std::memcmp (bytes.data (), "VST3", 4) == 0;
}

std::vector<char> componentStateOf (const std::string& path, std::vector<char>& bytes,
                                    const TUID classId)
{
	// MemoryStream wraps the caller's bytes in place, which is why bytes must stay alive until the
	// stream is released at the end.
	auto* stream = new MemoryStream (bytes.data (), static_cast<TSize> (bytes.size ()));
	std::vector<char> state;
	std::string problem;
	{
		// The enclosing block ends the PresetFile before stream->release(), and the problem text
		// is collected instead of thrown so the stream is always released before any CRenderError
		// leaves.
		PresetFile preset (stream);
		const PresetFile::Entry* entry = nullptr;
		if (!preset.readChunkList ())
			problem = "damaged .vstpreset file";
		else if (preset.getClassID () != FUID::fromTUID (classId))
		{
			// 32 hex digits of the class ID plus the terminating NUL.
			char id[33] {};
			preset.getClassID ().toString (id);
			problem = std::string ("a preset for another plug-in (class ") + id + ")";
		}
		else if (!(entry = preset.getEntry (kComponentState)) || entry->size <= 0 ||
		         entry->offset < 0 ||
		         static_cast<uint64> (entry->offset + entry->size) > bytes.size ())
			problem = ".vstpreset file without a component state";
		else
			state.assign (bytes.data () + entry->offset,
			              bytes.data () + entry->offset + entry->size);
	}
	// Drops the reference the new expression created.
	stream->release ();
	if (!problem.empty ())
		throw CRenderError (kExitFile, path + ": " + problem);
	return state;
}

} // namespace

// Preset detection runs before the empty check. An empty file is shorter than the four-byte magic,
// so it still reaches the empty-file error instead of the preset parser.
std::vector<char> readStateFile (const std::string& path, const TUID classId)
{
	std::vector<char> bytes = readAll (path);
	if (isPresetFile (bytes))
		return componentStateOf (path, bytes, classId);
	if (bytes.empty ())
		throw CRenderError (kExitFile, path + ": empty state file");
	return bytes;
}

} // namespace Ferrowind::Render

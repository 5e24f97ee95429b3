/*
 * Finds the effect's .vstpreset files and reads what they hold. presetFolders builds per-platform
 * candidate folders from environment variables and keeps only those that exist, user folders
 * before system ones. readPresetState checks a file's header and class ID against ours, then walks
 * its chunk list for the component state. presetName gives the name shown for a file. Every path
 * goes through toPath, so UTF-8 names work the same on every platform.
 */
#include "clap/ClapPresetFiles.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Ferrowind::Clap {

namespace fs = std::filesystem;

namespace {

std::string environment (const char* name)
{
	const char* value = std::getenv (name);
	// An unset variable gives an empty string, which presetFolders takes as "no such folder" and
	// skips.
	return value ? value : "";
}

// Paths are UTF-8 strings on every platform.
fs::path toPath (const std::string& utf8)
{
	// The bytes are reinterpreted as char8_t so that fs::path decodes them as UTF-8, not in the
	// platform's narrow encoding.
	return fs::path (std::u8string (reinterpret_cast<const char8_t*> (utf8.data ()), utf8.size ()));
}

// Reads `width` bytes from `at`, least significant first; for example, bytes 0x10 0x02 with width
// 2 give 0x0210 = 528. The caller must keep at + width within bytes.
uint64_t littleEndian (const std::vector<char>& bytes, size_t at, size_t width)
{
	uint64_t value = 0;
	for (size_t i = 0; i < width; ++i)
		value |= uint64_t (static_cast<unsigned char> (bytes[at + i])) << (8 * i);
	return value;
}

} // namespace

std::vector<PresetFolder> presetFolders (const std::string& vendor, const std::string& product)
{
	const std::string sub = "/" + vendor + "/" + product;
	std::vector<PresetFolder> candidates;
#ifdef _WIN32
	if (const std::string documents = environment ("USERPROFILE"); !documents.empty ())
		candidates.push_back ({documents + "\\Documents\\VST3 Presets" + sub, false});
	if (const std::string data = environment ("PROGRAMDATA"); !data.empty ())
		candidates.push_back ({data + "\\VST3 Presets" + sub, true});
#else
	if (const std::string home = environment ("HOME"); !home.empty ())
		candidates.push_back ({home + "/.vst3/presets" + sub, false});
	// The system folders are candidates even without HOME; like the rest, they are kept only if
	// they exist.
	candidates.push_back ({"/usr/local/share/vst3/presets" + sub, true});
	candidates.push_back ({"/usr/share/vst3/presets" + sub, true});
#endif
	std::vector<PresetFolder> folders;
	for (const PresetFolder& folder : candidates)
	{
		std::error_code error;
		// The error_code overload makes a missing or unreadable folder drop out instead of
		// throwing.
		if (fs::is_directory (toPath (folder.path), error))
			folders.push_back (folder);
	}
	return folders;
}

// The header ('VST3', version, the class ID as 32 hex digits, the chunk list's offset), the
// chunk list ('List', count, then ID, offset and size of each), integers little-endian.
bool readPresetState (const std::string& path, const Steinberg::TUID classId,
                      std::vector<char>& state)
{
	constexpr uint64_t kLimit = 1 << 20;
	std::error_code error;
	const fs::path file = toPath (path);
	if (!fs::is_regular_file (file, error) || fs::file_size (file, error) > kLimit)
		return false;
	std::ifstream in (file, std::ios::binary);
	const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)),
	                               std::istreambuf_iterator<char> ());
	// 48 bytes: 'VST3', a 4-byte version that is not checked, the 32-digit class ID and the 8-byte
	// list offset at byte 40.
	constexpr size_t kHeaderSize = 4 + 4 + 32 + 8;
	if (bytes.size () < kHeaderSize || std::memcmp (bytes.data (), "VST3", 4) != 0)
		return false;
	char ours[33] = {};
	// Our class ID as 32 hex characters, compared with the bytes at offset 8.
	Steinberg::FUID::fromTUID (classId).toString (ours);
	if (std::memcmp (bytes.data () + 8, ours, 32) != 0)
		return false;
	const uint64_t listAt = littleEndian (bytes, 40, 8);
	// The list must start past the header, and its 8-byte head ('List' and a 4-byte count) must
	// fit in the file.
	if (listAt < kHeaderSize || listAt + 8 > bytes.size () ||
	    std::memcmp (bytes.data () + listAt, "List", 4) != 0)
		return false;
	const uint64_t count = littleEndian (bytes, listAt + 4, 4);
	constexpr uint64_t kEntrySize = 4 + 8 + 8;
	// The division bounds the count so that every 20-byte entry fits without count * 20
	// overflowing; for example, 100 bytes after the head allow at most 5 entries.
	if (count > (bytes.size () - listAt - 8) / kEntrySize)
		return false;
	for (uint64_t i = 0; i < count; ++i)
	{
		const size_t at = static_cast<size_t> (listAt + 8 + i * kEntrySize);
		const uint64_t offset = littleEndian (bytes, at + 4, 8);
		const uint64_t size = littleEndian (bytes, at + 12, 8);
		// Only the first 'Comp' entry is used; entries of any other ID are skipped.
		if (std::memcmp (bytes.data () + at, "Comp", 4) != 0)
			continue;
		// The chunk must lie between the header and the list. Checking size > listAt first keeps
		// listAt - size from wrapping, and offset > listAt - size stands for offset + size >
		// listAt without overflow.
		if (offset < kHeaderSize || size == 0 || size > listAt || offset > listAt - size)
			return false;
		state.assign (bytes.data () + offset, bytes.data () + offset + size);
		return true;
	}
	return false;
}

std::string presetName (const std::string& path)
{
	// The stem drops the folder and only the last extension.
	const std::u8string stem = toPath (path).stem ().u8string ();
	return std::string (stem.begin (), stem.end ());
}

} // namespace Ferrowind::Clap

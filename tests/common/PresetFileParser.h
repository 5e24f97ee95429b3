#pragma once
// Reads a .vstpreset file by the format's rules, without the SDK: the 48-byte header ('VST3',
// version, the class ID as 32 hex digits, the chunk list's offset), the chunk list ('List',
// count, then ID, offset and size of each chunk), all integers little-endian.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Ferrowind::Test {

struct ParsedPreset
{
	int32_t version = 0;
	std::string classId;                             // as written: 32 hex digits
	std::map<std::string, std::vector<char>> chunks; // by chunk ID
	std::vector<std::string> order;                  // chunk IDs as listed
};

inline uint64_t littleEndian (const std::vector<char>& bytes, size_t at, size_t width)
{
	uint64_t value = 0;
	for (size_t i = 0; i < width; ++i)
		value |= uint64_t (static_cast<unsigned char> (bytes[at + i])) << (8 * i);
	return value;
}

// Empty with the reason in `error` when the file breaks a rule.
inline std::optional<ParsedPreset> parsePresetFile (const std::vector<char>& bytes,
                                                    std::string& error)
{
	constexpr size_t kHeaderSize = 4 + 4 + 32 + 8;
	if (bytes.size () < kHeaderSize || std::memcmp (bytes.data (), "VST3", 4) != 0)
	{
		error = "no 'VST3' header";
		return std::nullopt;
	}
	ParsedPreset preset;
	preset.version = static_cast<int32_t> (littleEndian (bytes, 4, 4));
	preset.classId.assign (bytes.data () + 8, 32);
	const uint64_t listAt = littleEndian (bytes, 40, 8);
	if (listAt < kHeaderSize || listAt + 8 > bytes.size () ||
	    std::memcmp (bytes.data () + listAt, "List", 4) != 0)
	{
		error = "no chunk list where the header points";
		return std::nullopt;
	}
	const uint64_t count = littleEndian (bytes, listAt + 4, 4);
	constexpr size_t kEntrySize = 4 + 8 + 8;
	if (listAt + 8 + count * kEntrySize != bytes.size ())
	{
		error = "the chunk list does not end the file";
		return std::nullopt;
	}
	for (uint64_t i = 0; i < count; ++i)
	{
		const size_t at = listAt + 8 + i * kEntrySize;
		const std::string id (bytes.data () + at, 4);
		const uint64_t offset = littleEndian (bytes, at + 4, 8);
		const uint64_t size = littleEndian (bytes, at + 12, 8);
		if (offset < kHeaderSize || offset + size > listAt)
		{
			error = "chunk " + id + " lies outside the data";
			return std::nullopt;
		}
		preset.order.push_back (id);
		preset.chunks[id].assign (bytes.data () + offset, bytes.data () + offset + size);
	}
	return preset;
}

// The value of <Attr id="ID" value="..."/> in meta information, entities left as written.
inline std::optional<std::string> metaAttribute (const std::string& xml, const std::string& id)
{
	const std::string key = "<Attr id=\"" + id + "\" value=\"";
	const size_t at = xml.find (key);
	if (at == std::string::npos)
		return std::nullopt;
	const size_t begin = at + key.size ();
	return xml.substr (begin, xml.find ('"', begin) - begin);
}

// The class ID as the header writes it: the four words of the class ID in hex.
inline std::string classIdText (const uint32_t (&words)[4])
{
	std::string text;
	for (const uint32_t word : words)
	{
		char hex[9];
		std::snprintf (hex, sizeof hex, "%08X", word);
		text += hex;
	}
	return text;
}

} // namespace Ferrowind::Test

/*
 * Converts text between the UTF-16 of the VST 3 side and UTF-8, writing into fixed buffers that
 * end in a terminator whenever size is above zero. copyText cuts at a code point boundary, and its
 * UTF-16 overload goes through toUtf8. toUtf16 writes surrogate pairs above U+FFFF and stops
 * rather than split one.
 */
#include "bridge/Text.h"

#include <cstring>

namespace Ferrowind::Bridge {

namespace {

bool isContinuation (char c) { return (static_cast<unsigned char> (c) & 0xC0) == 0x80; }

} // namespace

void copyText (char* dest, const char* src, size_t size)
{
	if (!dest || size == 0)
		return;
	size_t n = src ? ::strnlen (src, size) : 0;
	if (n >= size)
	{
		// Example: "ab" followed by the two bytes of é, into 4 bytes. n becomes 3, which is a
		// continuation byte, then 2, the lead byte. That byte is not copied, so dest is "ab".
		n = size - 1;
		// Do not leave half a character behind.
		while (n > 0 && isContinuation (src[n]))
			--n;
	}
	std::memcpy (dest, src ? src : "", n);
	dest[n] = 0;
}

void copyText (char* dest, const Steinberg::char16* src, size_t size)
{
	copyText (dest, toUtf8 (src).c_str (), size);
}

std::string toUtf8 (const Steinberg::char16* src)
{
	std::string out;
	for (; src && *src; ++src)
	{
		char32_t c = *src;
		// A high surrogate joins only a following low one. D83D DE00 gives 0x10000 + (0x3D << 10)
		// + 0x200 = 0x1F600, which is written as four bytes.
		if (c >= 0xD800 && c < 0xDC00 && src[1] >= 0xDC00 && src[1] < 0xE000)
		{
			c = 0x10000 + ((c - 0xD800) << 10) + (src[1] - 0xDC00);
			++src;
		}
		if (c < 0x80)
			out += static_cast<char> (c);
		else if (c < 0x800)
		{
			out += static_cast<char> (0xC0 | (c >> 6));
			out += static_cast<char> (0x80 | (c & 0x3F));
		}
		else if (c < 0x10000)
		{
			out += static_cast<char> (0xE0 | (c >> 12));
			out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char> (0x80 | (c & 0x3F));
		}
		else
		{
			out += static_cast<char> (0xF0 | (c >> 18));
			out += static_cast<char> (0x80 | ((c >> 12) & 0x3F));
			out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char> (0x80 | (c & 0x3F));
		}
	}
	return out;
}

void toUtf16 (Steinberg::char16* dest, const char* src, size_t size)
{
	if (!dest || size == 0)
		return;
	size_t n = 0;
	const auto* s = reinterpret_cast<const unsigned char*> (src ? src : "");
	// n + 1 < size keeps one unit free for the terminator.
	while (*s && n + 1 < size)
	{
		char32_t c = *s++;
		int more = 0;
		if (c >= 0xF0)
		{
			c &= 0x07;
			more = 3;
		}
		else if (c >= 0xE0)
		{
			c &= 0x0F;
			more = 2;
		}
		else if (c >= 0xC0)
		{
			c &= 0x1F;
			more = 1;
		}
		// Takes up to `more` continuation bytes and stops at the first byte that is not one, the
		// terminator included, so it never reads past the end.
		for (; more > 0 && isContinuation (static_cast<char> (*s)); --more)
			c = (c << 6) | (*s++ & 0x3F);
		if (c >= 0x10000)
		{
			// A pair needs two units plus the terminator. With size 3, a pair fits only at n 0.
			if (n + 2 >= size)
				break;
			c -= 0x10000;
			dest[n++] = static_cast<Steinberg::char16> (0xD800 + (c >> 10));
			dest[n++] = static_cast<Steinberg::char16> (0xDC00 + (c & 0x3FF));
		}
		else
			dest[n++] = static_cast<Steinberg::char16> (c);
	}
	dest[n] = 0;
}

} // namespace Ferrowind::Bridge

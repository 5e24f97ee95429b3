/*
 * Decodes UTF-8 by lead byte alone. The lead's high bits pick 0 to 3 continuation bytes, and each
 * contributes its low six bits. A sequence cut short by the end of the text keeps the bits read so
 * far. Code points above U+FFFF become surrogate pairs.
 */
#include "tools/render/Utf16.h"

namespace Ferrowind::Render {

std::u16string toUtf16 (const std::string& text)
{
	std::u16string out;
	for (size_t i = 0; i < text.size ();)
	{
		const auto lead = static_cast<unsigned char> (text[i]);
		char32_t c = lead;
		size_t extra = 0;
		if (lead >= 0xF0)
		{
			c = lead & 0x07;
			extra = 3;
		}
		else if (lead >= 0xE0)
		{
			c = lead & 0x0F;
			extra = 2;
		}
		else if (lead >= 0xC0)
		{
			c = lead & 0x1F;
			extra = 1;
		}
		++i;
		for (size_t k = 0; k < extra && i < text.size (); ++k, ++i)
			c = (c << 6) | (static_cast<unsigned char> (text[i]) & 0x3F);
		// For example, U+1F600 minus 0x10000 is 0xF600, giving the high unit 0xD83D and the low
		// unit 0xDE00.
		if (c >= 0x10000)
		{
			c -= 0x10000;
			out += static_cast<char16_t> (0xD800 + (c >> 10));
			out += static_cast<char16_t> (0xDC00 + (c & 0x3FF));
		}
		else
			out += static_cast<char16_t> (c);
	}
	return out;
}

} // namespace Ferrowind::Render

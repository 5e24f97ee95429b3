/*
 * Reads and writes RIFF/WAVE files behind the libsndfile calls the tools use. sf_open and
 * sf_open_fd get a FILE and pass it to open. For reading, openRead walks the chunks and leaves the
 * file at the sample data. For writing, openWrite puts down a header with zero sizes, and sf_close
 * rewrites it with the real sizes. sf_readf_float and sf_writef_float convert interleaved float
 * frames through a per-handle byte buffer. Errors are kept per handle, and in s_lastError when no
 * handle can be returned.
 */
#include "sndfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

struct SNDFILE_tag
{
	std::FILE* file = nullptr;
	int mode = 0;
	SF_INFO info {};
	int bytesPerSample = 0;
	bool isFloat = false;
	// Counts down from the data chunk's frame count so reads stop at the chunk's end instead of
	// reading into any chunk that follows.
	sf_count_t framesLeft = 0; // reading
	// Only whole frames that fwrite accepted; the header sizes at close come from this.
	sf_count_t framesWritten = 0;
	long dataStart = 0;
	// Holds the first problem seen after opening; sf_close returns it.
	int error = SF_ERR_NO_ERROR;
	// Scratch space reused by every read or write call, so it only grows to the largest request.
	std::vector<unsigned char> bytes;
};

namespace {

// Reported by sf_error(nullptr) after an open that produced no handle.
int s_lastError = SF_ERR_NO_ERROR;

const char* const kMessages[] = {
    "No Error.",
    "Format not recognised.",
    "System error.",
    "Supported file format but file is malformed.",
    "File contains data in an unsupported encoding.",
};

constexpr uint16_t kPcm = 1;
constexpr uint16_t kIeeeFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

uint32_t le32 (const unsigned char* p)
{
	// The top byte is widened before the 24-bit shift, which keeps that shift out of int's sign
	// bit.
	return p[0] | p[1] << 8 | p[2] << 16 | uint32_t (p[3]) << 24;
}
uint16_t le16 (const unsigned char* p) { return static_cast<uint16_t> (p[0] | p[1] << 8); }

void put32 (std::vector<unsigned char>& out, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		out.push_back (static_cast<unsigned char> (v >> (8 * i)));
}

void put16 (std::vector<unsigned char>& out, uint16_t v)
{
	out.push_back (static_cast<unsigned char> (v));
	out.push_back (static_cast<unsigned char> (v >> 8));
}

// Takes ownership of the half-built handle and its FILE, so every open path can return its result
// directly.
SNDFILE* fail (SNDFILE* file, int error)
{
	s_lastError = error;
	if (file)
	{
		if (file->file)
			std::fclose (file->file);
		delete file;
	}
	return nullptr;
}

// The sample width and kind of a supported sub-format, or false.
bool encoding (int sub, int& bytes, bool& isFloat)
{
	isFloat = false;
	switch (sub)
	{
		case SF_FORMAT_PCM_U8: bytes = 1; return true;
		case SF_FORMAT_PCM_16: bytes = 2; return true;
		case SF_FORMAT_PCM_24: bytes = 3; return true;
		case SF_FORMAT_PCM_32: bytes = 4; return true;
		case SF_FORMAT_FLOAT:
			bytes = 4;
			isFloat = true;
			return true;
		case SF_FORMAT_DOUBLE:
			bytes = 8;
			isFloat = true;
			return true;
		default: return false;
	}
}

SNDFILE* openRead (SNDFILE* f)
{
	unsigned char riff[12];
	// The 12-byte RIFF header: the tag, a size this reader ignores, and the WAVE form type.
	if (std::fread (riff, 1, 12, f->file) != 12 || std::memcmp (riff, "RIFF", 4) != 0 ||
	    std::memcmp (riff + 8, "WAVE", 4) != 0)
		return fail (f, SF_ERR_UNRECOGNISED_FORMAT);
	bool haveFormat = false;
	for (;;)
	{
		unsigned char chunk[8];
		if (std::fread (chunk, 1, 8, f->file) != 8)
			return fail (f, SF_ERR_MALFORMED_FILE);
		const uint32_t size = le32 (chunk + 4);
		if (std::memcmp (chunk, "fmt ", 4) == 0)
		{
			// The upper bound keeps the read inside the 64-byte buffer below.
			if (size < 16 || size > 64)
				return fail (f, SF_ERR_MALFORMED_FILE);
			unsigned char fmt[64];
			if (std::fread (fmt, 1, size, f->file) != size)
				return fail (f, SF_ERR_MALFORMED_FILE);
			uint16_t tag = le16 (fmt);
			if (tag == kExtensible && size >= 26)
				tag = le16 (fmt + 24); // the sub-format GUID starts with the plain tag
			f->info.channels = le16 (fmt + 2);
			f->info.samplerate = static_cast<int> (le32 (fmt + 4));
			const int bits = le16 (fmt + 14);
			const int blockAlign = le16 (fmt + 12);
			int sub = 0;
			if (tag == kPcm)
				sub = bits == 8    ? SF_FORMAT_PCM_U8
				      : bits == 16 ? SF_FORMAT_PCM_16
				      : bits == 24 ? SF_FORMAT_PCM_24
				      : bits == 32 ? SF_FORMAT_PCM_32
				                   : 0;
			else if (tag == kIeeeFloat)
				sub = bits == 32 ? SF_FORMAT_FLOAT : bits == 64 ? SF_FORMAT_DOUBLE : 0;
			// The block-align test rejects layouts where samples sit in wider containers, so frame
			// size can always be taken as bytesPerSample times channels.
			if (!sub || !encoding (sub, f->bytesPerSample, f->isFloat) || f->info.channels < 1 ||
			    blockAlign != f->bytesPerSample * f->info.channels)
				return fail (f, SF_ERR_UNSUPPORTED_ENCODING);
			f->info.format = SF_FORMAT_WAV | sub;
			haveFormat = true;
			// RIFF chunks are padded to an even length, so an odd-sized fmt chunk is followed by
			// one pad byte.
			if (size & 1)
				std::fseek (f->file, 1, SEEK_CUR);
		}
		else if (std::memcmp (chunk, "data", 4) == 0)
		{
			if (!haveFormat)
				return fail (f, SF_ERR_MALFORMED_FILE);
			// A partial trailing frame is dropped. For example, a 4001-byte data chunk of 16-bit
			// stereo gives 1000 frames.
			f->info.frames = size / static_cast<uint32_t> (f->bytesPerSample * f->info.channels);
			f->framesLeft = f->info.frames;
			f->info.seekable = 1;
			f->info.sections = 1;
			return f;
		}
		else if (std::fseek (f->file, static_cast<long> (size + (size & 1)), SEEK_CUR) != 0)
			return fail (f, SF_ERR_MALFORMED_FILE);
	}
}

// The header, with sizes that sf_close fills in.
bool writeHeader (SNDFILE* f)
{
	// Always the 44-byte canonical layout with a 16-byte fmt chunk. Seeking to offset 0 lets
	// sf_close overwrite the first version in place.
	std::vector<unsigned char> h;
	const uint32_t dataBytes =
	    static_cast<uint32_t> (f->framesWritten * f->bytesPerSample * f->info.channels);
	h.insert (h.end (), {'R', 'I', 'F', 'F'});
	// The RIFF size counts everything after its own field. For example, 1000 frames of 16-bit
	// stereo have 4000 data bytes, so the RIFF size is 4036.
	put32 (h, 36 + dataBytes + (dataBytes & 1));
	h.insert (h.end (), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
	put32 (h, 16);
	put16 (h, f->isFloat ? kIeeeFloat : kPcm);
	put16 (h, static_cast<uint16_t> (f->info.channels));
	put32 (h, static_cast<uint32_t> (f->info.samplerate));
	put32 (h, static_cast<uint32_t> (f->info.samplerate * f->bytesPerSample * f->info.channels));
	put16 (h, static_cast<uint16_t> (f->bytesPerSample * f->info.channels));
	put16 (h, static_cast<uint16_t> (8 * f->bytesPerSample));
	h.insert (h.end (), {'d', 'a', 't', 'a'});
	put32 (h, dataBytes);
	return std::fseek (f->file, 0, SEEK_SET) == 0 &&
	       std::fwrite (h.data (), 1, h.size (), f->file) == h.size ();
}

SNDFILE* openWrite (SNDFILE* f, const SF_INFO& info)
{
	if (!sf_format_check (&info))
		return fail (f, SF_ERR_UNRECOGNISED_FORMAT);
	f->info = info;
	f->info.frames = 0;
	// The return value is not needed because sf_format_check has already accepted this sub-format.
	encoding (info.format & SF_FORMAT_SUBMASK, f->bytesPerSample, f->isFloat);
	if (!writeHeader (f))
		return fail (f, SF_ERR_SYSTEM);
	f->dataStart = std::ftell (f->file);
	return f;
}

SNDFILE* open (std::FILE* file, int mode, SF_INFO* info)
{
	if (!file)
	{
		s_lastError = SF_ERR_SYSTEM;
		return nullptr;
	}
	auto* f = new SNDFILE_tag;
	f->file = file;
	f->mode = mode;
	// Only plain read and write are served; SFM_RDWR and any other mode end in SF_ERR_SYSTEM.
	if (mode == SFM_READ)
	{
		if (!openRead (f))
			return nullptr;
		*info = f->info;
		return f;
	}
	if (mode == SFM_WRITE)
		return openWrite (f, *info);
	return fail (f, SF_ERR_SYSTEM);
}

float sampleToFloat (const unsigned char* p, int bytes, bool isFloat)
{
	if (isFloat)
	{
		if (bytes == 4)
		{
			uint32_t bits = le32 (p);
			float v;
			std::memcpy (&v, &bits, 4);
			return v;
		}
		uint64_t bits = le32 (p) | uint64_t (le32 (p + 4)) << 32;
		double v;
		std::memcpy (&v, &bits, 8);
		return static_cast<float> (v);
	}
	switch (bytes)
	{
		case 1: return static_cast<float> (int (p[0]) - 128) * (1.f / 128);
		case 2: return static_cast<float> (static_cast<int16_t> (le16 (p))) * (1.f / 32768);
		case 3:
			// Reads from one byte before p, so the three sample bytes land in the top of a 32-bit
			// word and the sign comes out right. The caller's buffer keeps one spare byte ahead of
			// the data for this.
			return static_cast<float> (static_cast<int32_t> (le32 (p - 1) & 0xFFFFFF00u)) *
			       (1.f / 2147483648.f);
		default: return static_cast<float> (static_cast<int32_t> (le32 (p))) * (1.f / 2147483648.f);
	}
}

void floatToSample (float v, unsigned char* p, int bytes, bool isFloat)
{
	if (isFloat)
	{
		if (bytes == 4)
			std::memcpy (p, &v, 4); // little-endian host
		else
		{
			const double d = v;
			std::memcpy (p, &d, 8);
		}
		return;
	}
	const double full = bytes == 1   ? 127.0
	                    : bytes == 2 ? 32767.0
	                    : bytes == 3 ? 8388607.0
	                                 : 2147483647.0;
	// Negative values are allowed one step further than positive ones. For 16 bits, 1.0 gives
	// 32767, -1.0 gives -32767 and -1.5 is clamped to -32768.
	const double scaled = std::clamp (static_cast<double> (v) * full, -full - 1, full);
	const int64_t s = std::llrint (scaled);
	if (bytes == 1)
	{
		// 8-bit WAV is unsigned, so 0 is stored as 128.
		p[0] = static_cast<unsigned char> (s + 128);
		return;
	}
	// Writes the two's-complement value little-endian, lowest byte first.
	for (int i = 0; i < bytes; ++i)
		p[i] = static_cast<unsigned char> (static_cast<uint64_t> (s) >> (8 * i));
}

} // namespace

SNDFILE* sf_open (const char* path, int mode, SF_INFO* info)
{
	if (!path || !info)
		return fail (nullptr, SF_ERR_SYSTEM);
	// "w+b" creates or truncates the file, and the header can be read back and rewritten at close.
	return open (std::fopen (path, mode == SFM_READ ? "rb" : "w+b"), mode, info);
}

SNDFILE* sf_open_fd (int fd, int mode, SF_INFO* info, int closeDescriptor)
{
#ifdef _WIN32
	// Binary mode stops the C runtime from translating line endings in the audio bytes.
	_setmode (fd, _O_BINARY);
	// When the caller keeps the descriptor, fclose at sf_close only closes a duplicate.
	std::FILE* file = _fdopen (closeDescriptor ? fd : _dup (fd), mode == SFM_READ ? "rb" : "w+b");
#else
	std::FILE* file = fdopen (closeDescriptor ? fd : dup (fd), mode == SFM_READ ? "rb" : "w+b");
#endif
	return open (file, mode, info);
}

int sf_format_check (const SF_INFO* info)
{
	int bytes = 0;
	bool isFloat = false;
	// Only WAV with one of the encodings encoding() accepts, 1 to 1024 channels and a positive
	// rate pass.
	return info && (info->format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
	       encoding (info->format & SF_FORMAT_SUBMASK, bytes, isFloat) && info->channels >= 1 &&
	       info->channels <= 1024 && info->samplerate > 0;
}

sf_count_t sf_readf_float (SNDFILE* f, float* frames, sf_count_t count)
{
	if (!f || f->mode != SFM_READ || count <= 0)
		return 0;
	const sf_count_t n = std::min (count, f->framesLeft);
	const size_t frameBytes = static_cast<size_t> (f->bytesPerSample * f->info.channels);
	// The extra leading byte is the slack that the 24-bit decoder reads before its first sample.
	f->bytes.resize (static_cast<size_t> (n) * frameBytes + 1);
	const size_t got =
	    std::fread (f->bytes.data () + 1, frameBytes, static_cast<size_t> (n), f->file);
	// A short read means the data chunk promised more than the file holds; the frames that did
	// arrive are still converted and counted.
	if (got < static_cast<size_t> (n))
		f->error = SF_ERR_MALFORMED_FILE;
	f->framesLeft -= static_cast<sf_count_t> (got);
	const size_t samples = got * static_cast<size_t> (f->info.channels);
	for (size_t i = 0; i < samples; ++i)
		frames[i] =
		    sampleToFloat (f->bytes.data () + 1 + i * static_cast<size_t> (f->bytesPerSample),
		                   f->bytesPerSample, f->isFloat);
	return static_cast<sf_count_t> (got);
}

sf_count_t sf_writef_float (SNDFILE* f, const float* frames, sf_count_t count)
{
	if (!f || f->mode != SFM_WRITE || count <= 0)
		return 0;
	const size_t samples = static_cast<size_t> (count) * static_cast<size_t> (f->info.channels);
	// All samples are converted first so one fwrite of whole frames can write them.
	f->bytes.resize (samples * static_cast<size_t> (f->bytesPerSample));
	for (size_t i = 0; i < samples; ++i)
		floatToSample (frames[i], f->bytes.data () + i * static_cast<size_t> (f->bytesPerSample),
		               f->bytesPerSample, f->isFloat);
	const size_t frameBytes = static_cast<size_t> (f->bytesPerSample * f->info.channels);
	const size_t put =
	    std::fwrite (f->bytes.data (), frameBytes, static_cast<size_t> (count), f->file);
	if (put < static_cast<size_t> (count))
		f->error = SF_ERR_SYSTEM;
	f->framesWritten += static_cast<sf_count_t> (put);
	return static_cast<sf_count_t> (put);
}

int sf_command (SNDFILE*, int command, void*, int)
{
	// Writing always clips; nothing else is asked for.
	return command == SFC_SET_CLIPPING ? SF_TRUE : 0;
}

void sf_write_sync (SNDFILE* f)
{
	if (f && f->file)
		std::fflush (f->file);
}

// The handle is deleted on every path, and the result is the first error recorded while writing,
// rewriting the header or closing.
int sf_close (SNDFILE* f)
{
	if (!f)
		return SF_ERR_SYSTEM;
	int error = f->error;
	if (f->mode == SFM_WRITE && f->file)
	{
		const uint32_t dataBytes =
		    static_cast<uint32_t> (f->framesWritten * f->bytesPerSample * f->info.channels);
		// The pad byte goes at the end of the data; the header then counts it in the RIFF size but
		// not in the data size.
		if (dataBytes & 1)
		{
			std::fseek (f->file, 0, SEEK_END);
			std::fputc (0, f->file);
		}
		if (!writeHeader (f) && !error)
			error = SF_ERR_SYSTEM;
	}
	if (f->file && std::fclose (f->file) != 0 && !error)
		error = SF_ERR_SYSTEM;
	delete f;
	return error;
}

int sf_error (SNDFILE* f) { return f ? f->error : s_lastError; }

const char* sf_error_number (int error)
{
	return error >= 0 && error < static_cast<int> (std::size (kMessages)) ? kMessages[error]
	                                                                      : "Unknown error.";
}

const char* sf_strerror (SNDFILE* f) { return sf_error_number (sf_error (f)); }

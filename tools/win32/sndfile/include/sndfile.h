/*
 * Declares the libsndfile names the tools call, implemented for WAV files only.
 */
#pragma once
// WAV-only stand-in for the libsndfile calls the tools make (Windows builds): same names,
// same meaning, a subset of the formats.

#include <cstdint>

typedef int64_t sf_count_t;
typedef struct SNDFILE_tag SNDFILE;

// For reading it is filled by sf_open; for writing the caller sets samplerate, channels and
// format, and frames is ignored.
struct SF_INFO
{
	sf_count_t frames;
	int samplerate;
	int channels;
	int format;
	int sections;
	int seekable;
};

// A format value is one container type ORed with one sample encoding. SF_FORMAT_TYPEMASK and
// SF_FORMAT_SUBMASK split them apart again.
enum
{
	SF_FORMAT_WAV = 0x010000,
	SF_FORMAT_AIFF = 0x020000,
	SF_FORMAT_FLAC = 0x170000,
	SF_FORMAT_OGG = 0x200000,

	SF_FORMAT_PCM_S8 = 0x0001,
	SF_FORMAT_PCM_16 = 0x0002,
	SF_FORMAT_PCM_24 = 0x0003,
	SF_FORMAT_PCM_32 = 0x0004,
	SF_FORMAT_PCM_U8 = 0x0005,
	SF_FORMAT_FLOAT = 0x0006,
	SF_FORMAT_DOUBLE = 0x0007,
	SF_FORMAT_VORBIS = 0x0060,

	SF_FORMAT_SUBMASK = 0x0000FFFF,
	SF_FORMAT_TYPEMASK = 0x0FFF0000,
	SF_FORMAT_ENDMASK = 0x30000000,
};

enum
{
	SFM_READ = 0x10,
	SFM_WRITE = 0x20,
	SFM_RDWR = 0x30,
};

enum
{
	SF_FALSE = 0,
	SF_TRUE = 1,
};

// These values index the message table used by sf_error_number.
enum
{
	SF_ERR_NO_ERROR = 0,
	SF_ERR_UNRECOGNISED_FORMAT = 1,
	SF_ERR_SYSTEM = 2,
	SF_ERR_MALFORMED_FILE = 3,
	SF_ERR_UNSUPPORTED_ENCODING = 4,
};

enum
{
	// The only command sf_command answers.
	SFC_SET_CLIPPING = 0x10C0,
};

SNDFILE* sf_open (const char* path, int mode, SF_INFO* info);
SNDFILE* sf_open_fd (int fd, int mode, SF_INFO* info, int closeDescriptor);
int sf_close (SNDFILE* file);
int sf_format_check (const SF_INFO* info);
sf_count_t sf_readf_float (SNDFILE* file, float* frames, sf_count_t count);
sf_count_t sf_writef_float (SNDFILE* file, const float* frames, sf_count_t count);
int sf_command (SNDFILE* file, int command, void* data, int dataSize);
void sf_write_sync (SNDFILE* file);
int sf_error (SNDFILE* file);
const char* sf_strerror (SNDFILE* file);
const char* sf_error_number (int error);

/*
 * Opens an audio file with libsndfile and hands it out in blocks, one float array per channel. The
 * constructor rejects a missing path or a folder, then any file that is not mono or stereo or
 * whose rate lies outside 8000 to 768000 Hz. read() reuses one interleaved buffer, grown only when
 * a larger block is asked for, and splits each frame into the caller's arrays.
 */
#include "tools/render/CAudioReader.h"

#include "tools/render/CRenderError.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace Ferrowind::Render {

CAudioReader::CAudioReader (const std::string& path) : m_Path (path)
{
	struct stat st
	{};
	// The stat call comes first so that a missing file or a folder is reported with the system's
	// reason, not libsndfile's.
	if (::stat (path.c_str (), &st) != 0)
		throw CRenderError (kExitFile, path + ": " + std::strerror (errno));
	if (S_ISDIR (st.st_mode))
		throw CRenderError (kExitFile, path + ": is a folder, not an audio file");
	m_pFile = sf_open (path.c_str (), SFM_READ, &m_Info);
	if (!m_pFile)
		throw CRenderError (kExitFile,
		                    path + ": cannot read audio (" + sf_strerror (nullptr) + ")");
	if (m_Info.channels < 1 || m_Info.channels > 2)
	{
		const int channels = m_Info.channels;
		// The handle is closed here because a constructor that throws never runs the destructor.
		sf_close (m_pFile);
		m_pFile = nullptr;
		throw CRenderError (kExitFile, path + ": " + std::to_string (channels) +
		                                   " channels; only mono and stereo are supported");
	}
	if (m_Info.samplerate < 8000 || m_Info.samplerate > 768000)
	{
		const int rate = m_Info.samplerate;
		sf_close (m_pFile);
		m_pFile = nullptr;
		throw CRenderError (kExitFile, path + ": unsupported sample rate " + std::to_string (rate));
	}
}

CAudioReader::~CAudioReader ()
{
	if (m_pFile)
		sf_close (m_pFile);
}

int CAudioReader::read (float* const* channels, int frames)
{
	const size_t need = static_cast<size_t> (frames) * static_cast<size_t> (m_Info.channels);
	if (m_Interleaved.size () < need)
		m_Interleaved.resize (need);
	const sf_count_t got = sf_readf_float (m_pFile, m_Interleaved.data (), frames);
	if (got < 0)
		throw CRenderError (kExitFile, m_Path + ": read error");
	// A short read is the normal end of the file unless libsndfile also reports an error.
	if (got < frames && sf_error (m_pFile) != SF_ERR_NO_ERROR)
		throw CRenderError (kExitFile, m_Path + ": " + sf_strerror (m_pFile));
	const int n = static_cast<int> (got);
	const int stride = m_Info.channels;
	for (int c = 0; c < stride; ++c)
		for (int i = 0; i < n; ++i)
			channels[c][i] = m_Interleaved[static_cast<size_t> (i * stride + c)];
	return n;
}

} // namespace Ferrowind::Render

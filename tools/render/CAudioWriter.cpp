#include "tools/render/CAudioWriter.h"

#include "tools/render/CRenderError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Ferrowind::Render {

namespace {

// A fresh file beside `path`, with the permissions a plain create would give it.
int createTemporary (const std::string& path, std::string& temporary)
{
#ifdef _WIN32
	const auto slash = path.find_last_of ("/\\:");
#else
	const auto slash = path.find_last_of ('/');
#endif
	const std::string folder = slash == std::string::npos ? "" : path.substr (0, slash + 1);
	const std::string name = slash == std::string::npos ? path : path.substr (slash + 1);
	std::vector<char> pattern;
	const std::string text = folder + "." + name + ".XXXXXX";
	pattern.assign (text.begin (), text.end ());
	pattern.push_back (0);
	const int fd = ::mkstemp (pattern.data ());
	if (fd < 0)
		throw CRenderError (kExitFile, path + ": cannot create (" + std::strerror (errno) + ")");
	temporary = pattern.data ();
#ifdef _WIN32
	// Bytes as they are: no newline translation. Permissions come from the folder.
	::_setmode (fd, _O_BINARY);
#else
	const mode_t mask = ::umask (0);
	::umask (mask);
	::fchmod (fd, 0666 & ~mask);
#endif
	return fd;
}

void moveIntoPlace (const std::string& temporary, const std::string& path)
{
#ifdef _WIN32
	// rename() will not replace an existing file there.
	if (!::MoveFileExA (temporary.c_str (), path.c_str (), MOVEFILE_REPLACE_EXISTING))
	{
		const int error = EACCES;
#else
	if (::rename (temporary.c_str (), path.c_str ()) != 0)
	{
		const int error = errno;
#endif
		::unlink (temporary.c_str ());
		throw CRenderError (kExitFile, path + ": cannot write (" + std::strerror (error) + ")");
	}
}

} // namespace

CAudioWriter::CAudioWriter (const std::string& path, int format, int channels, int sampleRate)
: m_Path (path), m_nChannels (channels)
{
	SF_INFO info {};
	info.samplerate = sampleRate;
	info.channels = channels;
	info.format = format;
	if (!sf_format_check (&info))
		throw CRenderError (kExitFile, path + ": libsndfile cannot write this format");
	const int fd = createTemporary (path, m_Temporary);
	m_pFile = sf_open_fd (fd, SFM_WRITE, &info, SF_TRUE);
	if (!m_pFile)
	{
		// libsndfile has closed the descriptor it was handed.
		const std::string reason = sf_strerror (nullptr);
		discard ();
		throw CRenderError (kExitFile, path + ": cannot write audio (" + reason + ")");
	}
	// Integer formats clip instead of wrapping round on overs.
	sf_command (m_pFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

CAudioWriter::~CAudioWriter ()
{
	if (!m_bCommitted)
		discard ();
}

void CAudioWriter::discard ()
{
	if (m_pFile)
	{
		sf_close (m_pFile);
		m_pFile = nullptr;
	}
	if (!m_Temporary.empty ())
	{
		::unlink (m_Temporary.c_str ());
		m_Temporary.clear ();
	}
}

void CAudioWriter::write (const float* const* channels, int frames)
{
	if (frames <= 0)
		return;
	const size_t need = static_cast<size_t> (frames) * static_cast<size_t> (m_nChannels);
	if (m_Interleaved.size () < need)
		m_Interleaved.resize (need);
	for (int c = 0; c < m_nChannels; ++c)
		for (int i = 0; i < frames; ++i)
			m_Interleaved[static_cast<size_t> (i * m_nChannels + c)] = channels[c][i];
	if (sf_writef_float (m_pFile, m_Interleaved.data (), frames) != frames)
		throw CRenderError (kExitFile, m_Path + ": write failed (" + sf_strerror (m_pFile) + ")");
}

void CAudioWriter::commit ()
{
	sf_write_sync (m_pFile);
	const int error = sf_close (m_pFile);
	m_pFile = nullptr;
	if (error != 0)
		throw CRenderError (kExitFile, m_Path + ": write failed (" + sf_error_number (error) + ")");
	moveIntoPlace (m_Temporary, m_Path);
	m_Temporary.clear ();
	m_bCommitted = true;
}

void writeFileAtomically (const std::string& path, const std::vector<char>& bytes)
{
	std::string temporary;
	const int fd = createTemporary (path, temporary);
	size_t done = 0;
	while (done < bytes.size ())
	{
		const ssize_t n = ::write (fd, bytes.data () + done, bytes.size () - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
		{
			const int error = errno;
			::close (fd);
			::unlink (temporary.c_str ());
			throw CRenderError (kExitFile, path + ": write failed (" + std::strerror (error) + ")");
		}
		done += static_cast<size_t> (n);
	}
	if (::close (fd) != 0)
	{
		const int error = errno;
		::unlink (temporary.c_str ());
		throw CRenderError (kExitFile, path + ": write failed (" + std::strerror (error) + ")");
	}
	moveIntoPlace (temporary, path);
}

} // namespace Ferrowind::Render

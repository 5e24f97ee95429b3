#include "host/UserSettings.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Rave2RAV3 {

namespace {

constexpr const char* kQualityKey = "quality";
// Far beyond what this file ever holds; more is not ours to read on the main thread.
constexpr size_t kMaxFileBytes = 64 * 1024;

std::string trimmed (const std::string& text)
{
	const auto first = text.find_first_not_of (" \t\r");
	if (first == std::string::npos)
		return {};
	const auto last = text.find_last_not_of (" \t\r");
	return text.substr (first, last - first + 1);
}

std::string environment (const char* name)
{
	const char* value = std::getenv (name);
	return value ? value : "";
}

bool isQualityLine (const std::string& line)
{
	const auto equals = line.find ('=');
	return equals != std::string::npos && trimmed (line.substr (0, equals)) == kQualityKey;
}

std::vector<std::string> splitLines (const std::string& text)
{
	std::vector<std::string> lines;
	size_t start = 0;
	while (start < text.size ())
	{
		const size_t end = text.find ('\n', start);
		if (end == std::string::npos)
		{
			lines.push_back (text.substr (start));
			break;
		}
		lines.push_back (text.substr (start, end - start));
		start = end + 1;
	}
	return lines;
}

enum class ReadResult
{
	kRead,
	kMissing,
	kRefused, // not a regular file, unreadable, or past the size limit
};

#ifdef _WIN32

std::wstring widePath (const std::string& path) { return std::filesystem::path (path).wstring (); }

// Readers share deletion, so that a writer can rename over the file while it is open.
ReadResult readSettingsFile (const std::string& path, std::string& text, bool whole)
{
	text.clear ();
	HANDLE file = ::CreateFileW (widePath (path).c_str (), GENERIC_READ,
	                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
	                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (file == INVALID_HANDLE_VALUE)
	{
		const DWORD error = ::GetLastError ();
		return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
		           ? ReadResult::kMissing
		           : ReadResult::kRefused;
	}
	BY_HANDLE_FILE_INFORMATION info {};
	ReadResult result = ReadResult::kRefused;
	if (::GetFileType (file) == FILE_TYPE_DISK && ::GetFileInformationByHandle (file, &info) &&
	    !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
	{
		const unsigned long long size =
		    (static_cast<unsigned long long> (info.nFileSizeHigh) << 32) | info.nFileSizeLow;
		if (!whole || size <= kMaxFileBytes)
		{
			text.resize (kMaxFileBytes);
			DWORD got = 0;
			if (::ReadFile (file, text.data (), static_cast<DWORD> (kMaxFileBytes), &got, nullptr))
			{
				text.resize (got);
				result = ReadResult::kRead;
			}
		}
	}
	::CloseHandle (file);
	if (result != ReadResult::kRead)
		text.clear ();
	return result;
}

class SettingsLock
{
public:
	explicit SettingsLock (const std::string& path)
	{
		m_hFile = ::CreateFileW (widePath (path).c_str (), GENERIC_READ | GENERIC_WRITE,
		                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
		                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
		if (m_hFile == INVALID_HANDLE_VALUE)
			return;
		OVERLAPPED at {};
		m_bLocked = ::LockFileEx (m_hFile, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0;
	}
	~SettingsLock ()
	{
		if (m_bLocked)
		{
			OVERLAPPED at {};
			::UnlockFileEx (m_hFile, 0, 1, 0, &at);
		}
		if (m_hFile != INVALID_HANDLE_VALUE)
			::CloseHandle (m_hFile);
	}
	bool locked () const { return m_bLocked; }

private:
	HANDLE m_hFile = INVALID_HANDLE_VALUE;
	bool m_bLocked = false;
};

// A new file beside the target that no other writer can have chosen.
bool writeTemporary (const std::string& folder, const std::string& text, std::string& name)
{
	static LONG s_nCounter = 0;
	for (int attempt = 0; attempt < 100; ++attempt)
	{
		name = folder + "\\settings." + std::to_string (::GetCurrentProcessId ()) + "." +
		       std::to_string (::InterlockedIncrement (&s_nCounter)) + ".tmp";
		HANDLE file = ::CreateFileW (widePath (name).c_str (), GENERIC_WRITE, 0, nullptr,
		                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
		if (file == INVALID_HANDLE_VALUE)
		{
			if (::GetLastError () == ERROR_FILE_EXISTS)
				continue;
			return false;
		}
		DWORD written = 0;
		const bool ok = ::WriteFile (file, text.data (), static_cast<DWORD> (text.size ()),
		                             &written, nullptr) &&
		                written == text.size () && ::FlushFileBuffers (file);
		::CloseHandle (file);
		if (!ok)
			::DeleteFileW (widePath (name).c_str ());
		return ok;
	}
	return false;
}

bool replaceFile (const std::string& from, const std::string& to)
{
	// A reader that does not share deletion holds the target for a moment.
	for (int attempt = 0; attempt < 1000; ++attempt)
	{
		if (::MoveFileExW (widePath (from).c_str (), widePath (to).c_str (),
		                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
			return true;
		const DWORD error = ::GetLastError ();
		if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
			return false;
		std::this_thread::sleep_for (std::chrono::milliseconds (1));
	}
	return false;
}

void removeFile (const std::string& path) { ::DeleteFileW (widePath (path).c_str ()); }

#else

// Opened without blocking (a FIFO at the path must not stall the host) and taken only when it
// is a regular file. `whole` refuses a file past the limit instead of reading its start.
ReadResult readSettingsFile (const std::string& path, std::string& text, bool whole)
{
	text.clear ();
	const int fd = ::open (path.c_str (), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kRefused;
	struct stat info
	{};
	ReadResult result = ReadResult::kRefused;
	if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) &&
	    (!whole || static_cast<unsigned long long> (info.st_size) <= kMaxFileBytes))
	{
		text.resize (kMaxFileBytes);
		size_t got = 0;
		result = ReadResult::kRead;
		while (got < kMaxFileBytes)
		{
			const ssize_t n = ::read (fd, text.data () + got, kMaxFileBytes - got);
			if (n < 0 && errno == EINTR)
				continue;
			if (n < 0)
				result = ReadResult::kRefused;
			if (n <= 0)
				break;
			got += static_cast<size_t> (n);
		}
		text.resize (got);
	}
	::close (fd);
	if (result != ReadResult::kRead)
		text.clear ();
	return result;
}

class SettingsLock
{
public:
	explicit SettingsLock (const std::string& path)
	{
		m_nFd = ::open (path.c_str (), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
		struct stat info
		{};
		if (m_nFd < 0 || ::fstat (m_nFd, &info) != 0 || !S_ISREG (info.st_mode))
			return;
		// Another writer holds it for a few milliseconds at most; a stuck one is not waited
		// for forever.
		const auto until = std::chrono::steady_clock::now () + std::chrono::seconds (2);
		while (!(m_bLocked = ::flock (m_nFd, LOCK_EX | LOCK_NB) == 0) &&
		       std::chrono::steady_clock::now () < until)
			std::this_thread::sleep_for (std::chrono::milliseconds (1));
	}
	~SettingsLock ()
	{
		if (m_nFd >= 0)
			::close (m_nFd); // releases the lock
	}
	bool locked () const { return m_bLocked; }

private:
	int m_nFd = -1;
	bool m_bLocked = false;
};

bool writeTemporary (const std::string& folder, const std::string& text, std::string& name)
{
	std::string pattern = folder + "/settings.XXXXXX";
	const int fd = ::mkstemp (pattern.data ());
	if (fd < 0)
		return false;
	name = pattern;
	bool ok = true;
	for (size_t done = 0; ok && done < text.size ();)
	{
		const ssize_t n = ::write (fd, text.data () + done, text.size () - done);
		if (n < 0 && errno == EINTR)
			continue;
		ok = n > 0;
		done += ok ? static_cast<size_t> (n) : 0;
	}
	ok = ::fchmod (fd, 0644) == 0 && ok;
	ok = ::close (fd) == 0 && ok;
	if (!ok)
		::unlink (name.c_str ());
	return ok;
}

bool replaceFile (const std::string& from, const std::string& to)
{
	return ::rename (from.c_str (), to.c_str ()) == 0;
}

void removeFile (const std::string& path) { ::unlink (path.c_str ()); }

#endif

} // namespace

std::string userSettingsPath ()
{
#ifdef _WIN32
	const std::string base = environment ("APPDATA");
	return base.empty () ? std::string () : base + "\\ferrowind\\settings";
#else
	// A relative folder would depend on wherever the host was started: ignored, as the XDG
	// rules ask.
	std::string base = environment ("XDG_CONFIG_HOME");
	if (base.empty () || base[0] != '/')
	{
		const std::string home = environment ("HOME");
		if (home.empty ())
			return {};
		base = home + "/.config";
	}
	return base + "/ferrowind/settings";
#endif
}

const char* qualityName (SoundQuality quality)
{
	return quality == Ferrowind::Engine::kQualityAsSpecified ? "as-specified" : "anti-aliased";
}

bool parseQuality (const std::string& text, SoundQuality& quality)
{
	const std::string t = trimmed (text);
	if (t == "as-specified")
		quality = Ferrowind::Engine::kQualityAsSpecified;
	else if (t == "anti-aliased")
		quality = Ferrowind::Engine::kQualityAntiAliased;
	else
		return false;
	return true;
}

SoundQuality readLiveQuality ()
{
	SoundQuality quality = kDefaultLiveQuality;
	const std::string path = userSettingsPath ();
	std::string text;
	if (path.empty () || readSettingsFile (path, text, false) != ReadResult::kRead)
		return quality;
	for (const std::string& line : splitLines (text))
	{
		SoundQuality chosen;
		if (isQualityLine (line) && parseQuality (line.substr (line.find ('=') + 1), chosen))
			quality = chosen;
	}
	return quality;
}

bool writeLiveQuality (SoundQuality quality)
{
	const std::string path = userSettingsPath ();
	if (path.empty ())
		return false;
	const std::filesystem::path target (path);
	const std::string folder = target.parent_path ().string ();
	std::error_code error;
	std::filesystem::create_directories (folder, error);

	// Other processes write the same file: one at a time, each keeping what the last one wrote.
	SettingsLock lock (path + ".lock");
	if (!lock.locked ())
		return false;
	std::string text;
	const ReadResult read = readSettingsFile (path, text, true);
	// A file we cannot read whole is left as it is rather than written without its lines.
	if (read == ReadResult::kRefused)
		return false;
	std::string updated;
	for (const std::string& line : splitLines (text))
		if (!isQualityLine (line))
			updated += line + '\n';
	updated += std::string (kQualityKey) + "=" + qualityName (quality) + '\n';

	// Written beside the file and renamed over it, so that a reader never sees half of it.
	std::string temporary;
	if (!writeTemporary (folder, updated, temporary))
		return false;
	if (!replaceFile (temporary, path))
	{
		removeFile (temporary);
		return false;
	}
	return true;
}

} // namespace Rave2RAV3

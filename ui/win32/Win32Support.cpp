/*
 * Shared Windows helpers: UTF-8 and UTF-16 conversion through the Win32 converters, the handle of
 * the module holding this code, raw access to that module's resources, and a GDI+ session counted
 * across every CGdiplusUser object.
 */
#include "ui/win32/Win32Support.h"

#include <gdiplus.h>

#include <algorithm>
#include <cctype>

namespace VSTGUI {

namespace {
// Shared by every CGdiplusUser; the token from the first startup is the one the final shutdown
// needs.
int s_gdiplusUsers = 0;
ULONG_PTR s_gdiplusToken = 0;
} // namespace

std::wstring toWide (const std::string& utf8)
{
	if (utf8.empty ())
		return {};
	// The first call only measures: "é" is two UTF-8 bytes and needs one wide character; the
	// second call fills the buffer.
	const int n = ::MultiByteToWideChar (CP_UTF8, 0, utf8.data (), static_cast<int> (utf8.size ()),
	                                     nullptr, 0);
	std::wstring out (static_cast<size_t> (n), L'\0');
	::MultiByteToWideChar (CP_UTF8, 0, utf8.data (), static_cast<int> (utf8.size ()), out.data (),
	                       n);
	return out;
}

std::string toUtf8 (const wchar_t* text, int length)
{
	// With length -1 the text is zero-terminated and the converter's output includes the
	// terminator, which is removed below.
	if (!text || length == 0)
		return {};
	const int n = ::WideCharToMultiByte (CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
	// A failed conversion reports 0, giving an empty string.
	std::string out (static_cast<size_t> (std::max (n, 0)), '\0');
	::WideCharToMultiByte (CP_UTF8, 0, text, length, out.data (), n, nullptr, nullptr);
	if (length < 0 && !out.empty ())
		out.pop_back (); // the terminating zero
	return out;
}

HMODULE moduleHandle ()
{
	HMODULE module = nullptr;
	::GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
	                          GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
	                      reinterpret_cast<LPCWSTR> (&moduleHandle), &module);
	return module;
}

bool loadModuleResource (const std::string& fileName, const char* type, std::string& bytes)
{
	std::string name = fileName;
	// Upper-cased before the lookup: "knob.png" is looked up as "KNOB.PNG".
	std::transform (name.begin (), name.end (), name.begin (),
	                [] (unsigned char c) { return static_cast<char> (std::toupper (c)); });
	HMODULE module = moduleHandle ();
	HRSRC info = ::FindResourceW (module, toWide (name).c_str (), toWide (type).c_str ());
	if (!info)
		return false;
	HGLOBAL handle = ::LoadResource (module, info);
	const void* data = handle ? ::LockResource (handle) : nullptr;
	if (!data)
		return false;
	// The bytes are copied out; the locked resource memory belongs to the module and needs no
	// freeing.
	bytes.assign (static_cast<const char*> (data), ::SizeofResource (module, info));
	return true;
}

CGdiplusUser::CGdiplusUser ()
{
	// Only the first user starts GDI+, and only the last one to go shuts it down.
	if (s_gdiplusUsers++ == 0)
	{
		Gdiplus::GdiplusStartupInput input;
		Gdiplus::GdiplusStartup (&s_gdiplusToken, &input, nullptr);
	}
}

CGdiplusUser::~CGdiplusUser ()
{
	if (--s_gdiplusUsers == 0)
	{
		Gdiplus::GdiplusShutdown (s_gdiplusToken);
		s_gdiplusToken = 0;
	}
}

} // namespace VSTGUI

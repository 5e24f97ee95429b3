#pragma once
// Small helpers the Windows back end shares: text conversion, the module this code is linked
// into and its resources, and one GDI+ session for all users.

#include <windows.h>

#include <string>

namespace VSTGUI {

std::wstring toWide (const std::string& utf8);
std::string toUtf8 (const wchar_t* text, int length = -1);

// The module (DLL or program) whose code this is, found from the address of one of its
// functions.
HMODULE moduleHandle ();

// The bytes of a module resource named by a file name: name in upper case, type "DATA" or "PNG".
bool loadModuleResource (const std::string& fileName, const char* type, std::string& bytes);

// GDI+ runs from the first user's start to the last user's end.
class CGdiplusUser
{
public:
	CGdiplusUser ();
	~CGdiplusUser ();
	CGdiplusUser (const CGdiplusUser&) = delete;
	CGdiplusUser& operator= (const CGdiplusUser&) = delete;
};

} // namespace VSTGUI

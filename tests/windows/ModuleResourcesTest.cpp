// The built DLL carries the GUI description as "DATA" resource "VURI.UIDESC" and every PNG of
// the layout as a "PNG" resource named by its file name in upper case, byte for byte.

#include <gtest/gtest.h>

#include "ui/win32/CGdiplusBitmap.h"
#include "ui/win32/Win32Support.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so no newline translation happens and the bytes can be compared exactly
// with the resource bytes.
std::string readFile (const fs::path& path)
{
	std::ifstream in (path, std::ios::binary);
	return {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char> ()};
}

// Goes through unsigned char because std::toupper on a negative char is undefined; "knob.png"
// becomes "KNOB.PNG".
std::string upper (std::string text)
{
	std::transform (text.begin (), text.end (), text.begin (),
	                [] (unsigned char c) { return static_cast<char> (std::toupper (c)); });
	return text;
}

struct LoadedModule
{
	// Maps the DLL for its resources only, without running its code. The handle stays null on
	// failure, which every test asserts against before use.
	LoadedModule ()
	: handle (::LoadLibraryExW (VSTGUI::toWide (FERROWIND_BUNDLE_BINARY).c_str (), nullptr,
	                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
	{}
	~LoadedModule ()
	{
		if (handle)
			::FreeLibrary (handle);
	}
	// Every resource of one type, by name.
	std::map<std::string, std::string> resources (const wchar_t* type) const
	{
		std::map<std::string, std::string> found;
		struct Context
		{
			HMODULE module;
			std::map<std::string, std::string>* found;
		} context {handle, &found};
		::EnumResourceNamesW (
		    handle, type,
		    [] (HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR user) -> BOOL {
			    // The lambda has no captures so it can convert to the callback pointer. Its state
			    // arrives through the LONG_PTR argument instead.
			    auto* c = reinterpret_cast<Context*> (user);
			    const std::string key =
			        IS_INTRESOURCE (name)
			            ? "#" + std::to_string (reinterpret_cast<uintptr_t> (name))
			            : VSTGUI::toUtf8 (name);
			    HRSRC info = ::FindResourceW (module, name, type);
			    // The locked pointer refers into the mapped module, so the bytes are copied out
			    // with SizeofResource before the module is freed.
			    const void* data = info ? ::LockResource (::LoadResource (module, info)) : nullptr;
			    (*c->found)[key] = data ? std::string (static_cast<const char*> (data),
			                                           ::SizeofResource (module, info))
			                            : std::string ();
			    // Returning TRUE keeps the enumeration going over every name.
			    return TRUE;
		    },
		    reinterpret_cast<LONG_PTR> (&context));
		return found;
	}
	HMODULE handle;
};

TEST (ModuleResources, DescriptionIsDataResourceVuriUidesc)
{
	LoadedModule module;
	ASSERT_NE (module.handle, nullptr);
	const auto data = module.resources (L"DATA");
	// Exactly one DATA resource is allowed, so a stray or duplicate entry fails here.
	ASSERT_EQ (data.size (), 1u);
	ASSERT_EQ (data.begin ()->first, "VURI.UIDESC");
	EXPECT_EQ (data.begin ()->second,
	           readFile (fs::path (FERROWIND_SOURCE_DIR) / "resources" / "vuri.uidesc"));
}

TEST (ModuleResources, EveryLayoutImageIsPngResourceNamedInUpperCase)
{
	LoadedModule module;
	ASSERT_NE (module.handle, nullptr);
	const auto pngs = module.resources (L"PNG");
	const std::string description =
	    readFile (fs::path (FERROWIND_SOURCE_DIR) / "resources" / "vuri.uidesc");
	std::set<std::string> expected;
	// Only files ending in .png count; any other file in the folder is skipped.
	for (const auto& entry :
	     fs::directory_iterator (fs::path (FERROWIND_SOURCE_DIR) / "resources" / "ui"))
	{
		const std::string name = entry.path ().filename ().string ();
		if (entry.path ().extension () != ".png")
			continue;
		// Only images that the description names.
		ASSERT_NE (description.find ("path=\"" + name + "\""), std::string::npos) << name;
		expected.insert (upper (name));
		auto it = pngs.find (upper (name));
		ASSERT_NE (it, pngs.end ()) << name;
		EXPECT_EQ (it->second, readFile (entry.path ())) << name;
		// GDI+ decodes it from the resource bytes.
		std::unique_ptr<VSTGUI::CGdiplusBitmap> bitmap (
		    VSTGUI::CGdiplusBitmap::fromBytes (it->second));
		ASSERT_NE (bitmap, nullptr) << name;
		EXPECT_GT (bitmap->getSize ().x, 0) << name;
	}
	// Pins the number of layout images, so an added or removed PNG must be reflected here.
	EXPECT_EQ (expected.size (), 10u);
	// The map keys are already unique and sorted. Comparing them as a set against expected catches
	// PNG resources that have no file in the folder.
	std::set<std::string> names;
	for (const auto& [name, bytes] : pngs)
		names.insert (name);
	EXPECT_EQ (names, expected);
}

} // namespace

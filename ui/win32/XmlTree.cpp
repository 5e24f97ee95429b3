/*
 * Parses XML text into a UIDescription::Node tree with XmlLite, which is loaded from its system
 * DLL when the program runs. Elements are read in document order, and a stack of open elements
 * decides which parent each new node joins. Any failure, whether it is unbalanced tags, a second
 * top-level element, a DTD or a reader error, returns null instead of a partial tree.
 */
#include "ui/win32/XmlTree.h"

#include "ui/win32/Win32Support.h"

#include <shlwapi.h>
#include <xmllite.h>

#include <vector>

namespace VSTGUI {

namespace {

// MinGW has no import library for XmlLite; every Windows has the DLL.
using CreateXmlReaderFn = HRESULT (WINAPI*) (REFIID, void**, IMalloc*);

CreateXmlReaderFn createXmlReader ()
{
	// Loaded once per process on first use and kept loaded.
	static HMODULE library = ::LoadLibraryW (L"xmllite.dll");
	if (!library)
		return nullptr;
	return reinterpret_cast<CreateXmlReaderFn> (
	    reinterpret_cast<void*> (::GetProcAddress (library, "CreateXmlReader")));
}

// Calls Release on the held COM object when it leaves scope, on every early return as well.
template <typename T>
struct ComPtr
{
	~ComPtr ()
	{
		if (p)
			p->Release ();
	}
	T* p = nullptr;
};

std::string text (const wchar_t* value, UINT length)
{
	return toUtf8 (value, static_cast<int> (length));
}

} // namespace

std::unique_ptr<UIDescription::Node> parseXmlTree (const std::string& xml)
{
	CreateXmlReaderFn create = createXmlReader ();
	if (!create)
		return nullptr;
	ComPtr<IStream> stream;
	stream.p = ::SHCreateMemStream (reinterpret_cast<const BYTE*> (xml.data ()),
	                                static_cast<UINT> (xml.size ()));
	ComPtr<IXmlReader> reader;
	if (!stream.p ||
	    FAILED (create (__uuidof(IXmlReader), reinterpret_cast<void**> (&reader.p), nullptr)) ||
	    FAILED (reader.p->SetProperty (XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
	    FAILED (reader.p->SetInput (stream.p)))
		return nullptr;

	std::unique_ptr<UIDescription::Node> root;
	std::vector<UIDescription::Node*> stack;
	XmlNodeType type;
	HRESULT result;
	// Read returns S_FALSE at the end of the input and an error code on malformed XML; the loop
	// stops on both.
	while ((result = reader.p->Read (&type)) == S_OK)
	{
		if (type == XmlNodeType_EndElement)
		{
			// An end tag with no open element is unbalanced input.
			if (stack.empty ())
				return nullptr;
			stack.pop_back ();
			continue;
		}
		// Text, comments and processing instructions are skipped; only elements and their
		// attributes are kept.
		if (type != XmlNodeType_Element)
			continue;
		auto node = std::make_unique<UIDescription::Node> ();
		const wchar_t* value = nullptr;
		UINT length = 0;
		reader.p->GetQualifiedName (&value, &length);
		node->name = text (value, length);
		// Read while the reader is still on the element, before the attribute loop moves it onto
		// the attributes.
		const bool empty = reader.p->IsEmptyElement ();
		for (HRESULT a = reader.p->MoveToFirstAttribute (); a == S_OK;
		     a = reader.p->MoveToNextAttribute ())
		{
			const wchar_t* name = nullptr;
			UINT nameLength = 0;
			reader.p->GetQualifiedName (&name, &nameLength);
			reader.p->GetValue (&value, &length);
			node->attributes.setAttribute (text (name, nameLength), text (value, length));
		}
		UIDescription::Node* raw = node.get ();
		if (stack.empty ())
		{
			// A second top-level element makes the document invalid.
			if (root)
				return nullptr;
			root = std::move (node);
		}
		else
			stack.back ()->children.push_back (std::move (node));
		// A self-closing element such as <b/> gets no end tag, so it is never pushed. For
		// "<a><b/></a>", a is pushed, b joins it as a child, and </a> empties the stack.
		if (!empty)
			stack.push_back (raw);
	}
	// Elements still open at the end of input also give null.
	if (FAILED (result) || !stack.empty ())
		return nullptr;
	return root;
}

} // namespace VSTGUI

/*
 * Loads an XML GUI description and builds views from it. parse reads the file, or on Windows a
 * module resource when no folder is set, and parseText turns the XML into a Node tree whose root
 * must be vstgui-ui-description. build then indexes colours, fonts, bitmap paths, control tags,
 * gradients and named templates into maps that point into that tree, and m_root keeps the tree
 * alive. createView builds a template recursively through UIViewFactory and the controller, while
 * m_controllerStack tells getController and getControlListener which controller is current during
 * the build.
 */
#include "ui/UIDescription.h"

#include "ui/CViewContainer.h"
#include "ui/IController.h"
#include "ui/UIViewFactory.h"

#ifdef _WIN32
#include "ui/win32/Win32Support.h"
#include "ui/win32/XmlTree.h"
#else
#include <expat.h>
#endif

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace VSTGUI {

namespace {

#ifndef _WIN32
// Expat callback state: root owns the tree, and stack holds raw pointers to the elements still
// open, innermost last.
struct ParseState
{
	std::unique_ptr<UIDescription::Node> root;
	std::vector<UIDescription::Node*> stack;
};

void XMLCALL startElement (void* user, const XML_Char* name, const XML_Char** attrs)
{
	auto* state = static_cast<ParseState*> (user);
	auto node = std::make_unique<UIDescription::Node> ();
	node->name = name;
	// Expat passes attributes as a null-terminated array of name and value pairs.
	for (int i = 0; attrs[i]; i += 2)
		node->attributes.setAttribute (attrs[i], attrs[i + 1]);
	UIDescription::Node* raw = node.get ();
	// The first element becomes the root, and each later one is appended to the innermost open
	// element. Text content has no handler and is dropped.
	if (state->stack.empty ())
		state->root = std::move (node);
	else
		state->stack.back ()->children.push_back (std::move (node));
	state->stack.push_back (raw);
}

void XMLCALL endElement (void* user, const XML_Char*)
{
	auto* state = static_cast<ParseState*> (user);
	state->stack.pop_back ();
}
#endif

struct BuiltinFont
{
	const char* name;
	double size;
};

constexpr BuiltinFont kBuiltinFonts[] = {
    {"~ SystemFont", 12},         {"~ NormalFontVeryBig", 18}, {"~ NormalFontBig", 14},
    {"~ NormalFont", 12},         {"~ NormalFontSmall", 11},   {"~ NormalFontSmaller", 10},
    {"~ NormalFontVerySmall", 9}, {"~ SymbolFont", 12},
};

struct BuiltinColor
{
	const char* name;
	CColor color;
};

constexpr BuiltinColor kBuiltinColors[] = {
    {"~ BlackCColor", kBlackCColor},       {"~ WhiteCColor", kWhiteCColor},
    {"~ GreyCColor", kGreyCColor},         {"~ RedCColor", kRedCColor},
    {"~ GreenCColor", kGreenCColor},       {"~ BlueCColor", kBlueCColor},
    {"~ YellowCColor", kYellowCColor},     {"~ CyanCColor", kCyanCColor},
    {"~ MagentaCColor", kMagentaCColor},   {"~ LightGreyCColor", kLightGreyCColor},
    {"~ DarkGreyCColor", kDarkGreyCColor}, {"~ TransparentCColor", kTransparentCColor},
};

// Family of the built-in fonts; fontconfig substitutes a metric-compatible face.
constexpr const char* kBuiltinFamily = "Arial";

} // namespace

UIDescription::UIDescription (std::string resourcesFolder, std::string fileName)
: m_folder (std::move (resourcesFolder)), m_fileName (std::move (fileName)),
  m_factory (std::make_unique<UIViewFactory> ())
{}

UIDescription::~UIDescription () = default;

bool UIDescription::parse ()
{
#ifdef _WIN32
	// Without a folder the description is the module's own resource.
	if (std::string text; m_folder.empty () && loadModuleResource (m_fileName, "DATA", text))
		return parseText (text);
#endif
	std::string path = m_folder.empty () ? m_fileName : m_folder + "/" + m_fileName;
	std::ifstream in (path, std::ios::binary);
	if (!in)
		return false;
	std::stringstream buffer;
	buffer << in.rdbuf ();
	return parseText (buffer.str ());
}

bool UIDescription::parseText (const std::string& xml)
{
#ifdef _WIN32
	std::unique_ptr<Node> root = parseXmlTree (xml);
	if (!root || root->name != "vstgui-ui-description")
		return false;
	m_root = std::move (root);
	return build (*m_root);
#else
	ParseState state;
	XML_Parser parser = XML_ParserCreate ("UTF-8");
	if (!parser)
		return false;
	XML_SetUserData (parser, &state);
	XML_SetElementHandler (parser, startElement, endElement);
	// The whole text goes in one call marked final, so an unclosed document fails here.
	bool ok = XML_Parse (parser, xml.data (), static_cast<int> (xml.size ()), 1) == XML_STATUS_OK;
	XML_ParserFree (parser);
	if (!ok || !state.root || state.root->name != "vstgui-ui-description")
		return false;
	m_root = std::move (state.root);
	return build (*m_root);
#endif
}

bool UIDescription::parseColor (const std::string& text, CColor& color)
{
	// Only 7 or 9 characters are accepted, and every character after the '#' must be a hex digit,
	// so strtoul below always consumes both digits of each pair.
	if (text.size () != 7 && text.size () != 9)
		return false;
	if (text[0] != '#')
		return false;
	for (size_t i = 1; i < text.size (); ++i)
		if (!std::isxdigit (static_cast<unsigned char> (text[i])))
			return false;
	auto byte = [&] (size_t pos) {
		return static_cast<uint8_t> (std::strtoul (text.substr (pos, 2).c_str (), nullptr, 16));
	};
	// "#ff8000" gives red 255, green 128, blue 0 and alpha 255; "#ff800080" gives the same colour
	// with alpha 128.
	color = CColor (byte (1), byte (3), byte (5), text.size () == 9 ? byte (7) : 255);
	return true;
}

bool UIDescription::build (const Node& root)
{
	// Direct children named template are view templates. Every other child is a section whose
	// items are indexed by their name attribute, and items without a name are skipped.
	for (const auto& section : root.children)
	{
		if (section->name == "template")
		{
			if (const std::string* name = section->attributes.getAttributeValue ("name"))
			{
				m_templates[*name] = section.get ();
				m_templateOrder.push_back (*name);
			}
			continue;
		}
		for (const auto& item : section->children)
		{
			const UIAttributes& a = item->attributes;
			const std::string* name = a.getAttributeValue ("name");
			if (!name)
				continue;
			if (section->name == "colors" && item->name == "color")
			{
				CColor c;
				if (const std::string* rgba = a.getAttributeValue ("rgba");
				    rgba && parseColor (*rgba, c))
					m_colors[*name] = c;
			}
			else if (section->name == "fonts" && item->name == "font")
			{
				const std::string* family = a.getAttributeValue ("font-name");
				// A missing size means 12 points, and a missing font-name uses the font's own name
				// as its family.
				double size = 12;
				a.getDoubleAttribute ("size", size);
				bool bold = false, italic = false, underline = false;
				a.getBooleanAttribute ("bold", bold);
				a.getBooleanAttribute ("italic", italic);
				a.getBooleanAttribute ("underline", underline);
				int style = (bold ? kBoldFace : 0) | (italic ? kItalicFace : 0) |
				            (underline ? kUnderlineFace : 0);
				m_fonts[*name] =
				    std::make_shared<CFontDesc> (family ? *family : *name, size, style);
			}
			else if (section->name == "bitmaps" && item->name == "bitmap")
			{
				const std::string* path = a.getAttributeValue ("path");
				// Without a path, the bitmap file is the name plus .png.
				m_bitmapPaths[*name] = path ? *path : *name + ".png";
			}
			else if (section->name == "control-tags" && item->name == "control-tag")
			{
				int32_t tag;
				if (a.getIntegerAttribute ("tag", tag))
				{
					// A repeated tag name keeps its first place in m_tagOrder but takes the later
					// value.
					if (!m_tags.count (*name))
						m_tagOrder.push_back (*name);
					m_tags[*name] = tag;
				}
			}
			else if (section->name == "gradients" && item->name == "gradient")
				m_gradients[*name] = item.get ();
		}
	}
	return true;
}

const UIAttributes* UIDescription::getTemplateAttributes (const std::string& templateName) const
{
	auto it = m_templates.find (templateName);
	return it == m_templates.end () ? nullptr : &it->second->attributes;
}

std::vector<std::string> UIDescription::getTemplateNames () const { return m_templateOrder; }
std::vector<std::string> UIDescription::getControlTagNames () const { return m_tagOrder; }

CView* UIDescription::createView (const std::string& templateName, IController* controller) const
{
	auto it = m_templates.find (templateName);
	if (it == m_templates.end ())
		return nullptr;
	// Makes the caller's controller current for the whole build so getController answers during
	// it; the pop afterwards leaves the stack as it was.
	m_controllerStack.push_back (controller);
	CView* view = createViewFromNode (*it->second, nullptr, controller);
	m_controllerStack.pop_back ();
	return view;
}

CView* UIDescription::createViewFromNode (const Node& node, const UIAttributes* instance,
                                          IController* controller) const
{
	// Copies the node's attributes so that the instance override does not change the parsed tree.
	UIAttributes attributes = node.attributes;
	if (instance)
		attributes.overrideWith (*instance);

	const std::vector<std::unique_ptr<Node>>* children = &node.children;
	// A node with a template attribute is built from that template. Its own attributes, already
	// merged with any instance ones, become the instance set that overrides the template's. An
	// unknown template name builds nothing.
	if (const std::string* templateName = node.attributes.getAttributeValue ("template"))
	{
		auto it = m_templates.find (*templateName);
		if (it == m_templates.end ())
			return nullptr;
		// The instance's attributes apply over the template's.
		UIAttributes own = attributes;
		own.removeAttribute ("template");
		return createViewFromNode (*it->second, &own, controller);
	}

	IController* subController = nullptr;
	// The enclosing controller creates the sub-controller, which then becomes current for this
	// view and its children.
	if (const std::string* name = attributes.getAttributeValue ("sub-controller");
	    name && controller)
		subController = controller->createSubController (name->c_str (), this);
	IController* current = subController ? subController : controller;
	m_controllerStack.push_back (current);

	CView* view = nullptr;
	// custom-view-name lets the current controller create the view; the factory builds it when the
	// controller returns null.
	if (attributes.hasAttribute ("custom-view-name") && current)
		view = current->createView (attributes, this);
	if (!view)
		view = m_factory->createView (attributes, this);
	if (!view)
	{
		m_controllerStack.pop_back ();
		delete subController;
		return nullptr;
	}
	// Runs while the current controller is on the stack, so the listener for a control-tag
	// resolves to that controller.
	m_factory->applyAttributeValues (view, attributes, this);

	if (auto* container = dynamic_cast<CViewContainer*> (view))
	{
		for (const auto& child : *children)
		{
			// Only view elements become children, and a child that fails to build is skipped
			// without stopping the rest.
			if (child->name != "view")
				continue;
			if (CView* childView = createViewFromNode (*child, nullptr, current))
				container->addView (childView);
		}
		if (subController)
		{
			// Ownership passes to the container; clearing the pointer keeps the delete below from
			// freeing it.
			container->setSubController (subController);
			subController = nullptr;
		}
	}
	if (current)
		view = current->verifyView (view, attributes, this);
	m_controllerStack.pop_back ();
	// A sub-controller needs a container to live in.
	delete subController;
	return view;
}

SharedBitmap UIDescription::getBitmap (const std::string& name) const
{
	auto it = m_bitmapPaths.find (name);
	if (it == m_bitmapPaths.end ())
		return nullptr;
	return getBitmapFile (it->second);
}

SharedBitmap UIDescription::getBitmapFile (const std::string& fileName) const
{
	// Loaded bitmaps are cached by file name, but a failed load is not cached and is tried again
	// on the next request.
	auto cached = m_bitmapCache.find (fileName);
	if (cached != m_bitmapCache.end ())
		return cached->second;
	std::string path = m_folder.empty () ? fileName : m_folder + "/" + fileName;
	SharedBitmap bitmap = CBitmap::loadPNG (path);
	if (bitmap)
		m_bitmapCache[fileName] = bitmap;
	return bitmap;
}

CFontRef UIDescription::getFont (const std::string& name) const
{
	auto it = m_fonts.find (name);
	if (it != m_fonts.end ())
		return it->second;
	// Built-in fonts are created fresh on each call in kBuiltinFamily, and only ~ SystemFont is
	// bold.
	for (const auto& f : kBuiltinFonts)
		if (name == f.name)
			return std::make_shared<CFontDesc> (kBuiltinFamily, f.size,
			                                    name == "~ SystemFont" ? kBoldFace : kNormalFace);
	return nullptr;
}

bool UIDescription::getColor (const std::string& name, CColor& color) const
{
	auto it = m_colors.find (name);
	if (it != m_colors.end ())
	{
		color = it->second;
		return true;
	}
	// After described and built-in names, the name itself is tried as a "#rrggbb" literal.
	for (const auto& c : kBuiltinColors)
		if (name == c.name)
		{
			color = c.color;
			return true;
		}
	return parseColor (name, color);
}

int32_t UIDescription::getTagForName (const std::string& name) const
{
	auto it = m_tags.find (name);
	return it == m_tags.end () ? -1 : it->second;
}

IControlListener* UIDescription::getControlListener (const std::string&) const
{
	// The tag name is not used: each control gets the controller that is current at that point of
	// the build, or null outside createView.
	return getController ();
}

IController* UIDescription::getController () const
{
	return m_controllerStack.empty () ? nullptr : m_controllerStack.back ();
}

} // namespace VSTGUI

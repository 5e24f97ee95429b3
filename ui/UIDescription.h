#pragma once

#include "ui/IUIDescription.h"
#include "ui/UIAttributes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {

class CView;
class IController;
class UIViewFactory;

// An XML GUI description ("vstgui-ui-description" version 1): fonts, colours, gradients,
// bitmaps, control tags and view templates; bitmaps are PNG files beside the description.
class UIDescription : public IUIDescription
{
public:
	struct Node
	{
		std::string name;
		UIAttributes attributes;
		std::vector<std::unique_ptr<Node>> children;
	};

	// resourcesFolder holds the description file and its PNGs.
	UIDescription (std::string resourcesFolder, std::string fileName);
	~UIDescription () override;

	bool parse ();
	// Parses a description held in memory (tests).
	bool parseText (const std::string& xml);

	// Builds the named template; the controller creates custom views and sub-controllers.
	CView* createView (const std::string& templateName, IController* controller) const;
	const UIAttributes* getTemplateAttributes (const std::string& templateName) const;
	std::vector<std::string> getTemplateNames () const;
	std::vector<std::string> getControlTagNames () const;
	size_t getGradientCount () const { return m_gradients.size (); }
	const std::string& getResourcesFolder () const { return m_folder; }

	// IUIDescription
	SharedBitmap getBitmap (const std::string& name) const override;
	SharedBitmap getBitmapFile (const std::string& fileName) const override;
	CFontRef getFont (const std::string& name) const override;
	bool getColor (const std::string& name, CColor& color) const override;
	int32_t getTagForName (const std::string& name) const override;
	IControlListener* getControlListener (const std::string& tagName) const override;
	IController* getController () const override;

	// "#rrggbb" or "#rrggbbaa".
	static bool parseColor (const std::string& text, CColor& color);

private:
	bool build (const Node& root);
	CView* createViewFromNode (const Node& node, const UIAttributes* instance,
	                           IController* controller) const;

	std::string m_folder;
	std::string m_fileName;
	std::unique_ptr<Node> m_root;
	std::map<std::string, CColor> m_colors;
	std::map<std::string, CFontRef> m_fonts;
	std::map<std::string, std::string> m_bitmapPaths;
	std::map<std::string, int32_t> m_tags;
	std::vector<std::string> m_tagOrder;
	std::map<std::string, const Node*> m_templates;
	std::vector<std::string> m_templateOrder;
	std::map<std::string, const Node*> m_gradients;
	std::unique_ptr<UIViewFactory> m_factory;
	mutable std::map<std::string, SharedBitmap> m_bitmapCache;
	mutable std::vector<IController*> m_controllerStack;
};

} // namespace VSTGUI

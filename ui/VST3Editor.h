#pragma once

#include "ui/CRect.h"
#include "ui/IController.h"
#include "ui/VSTGUIEditor.h"

#include <map>
#include <memory>
#include <string>

namespace VSTGUI {

class CControl;
class ParameterChangeListener;
class UIDescription;
class VST3EditorDelegate;

// The plug-in window built from an XML description: every control is bound to the
// parameter whose ID is its tag; custom views and sub-controllers come from the delegate.
class VST3Editor : public VSTGUIEditor, public IController
{
public:
	// resourcesFolder holds xmlFile and its PNGs; delegate defaults to the controller,
	// when it is one.
	VST3Editor (Steinberg::Vst::EditController* controller, const char* templateName,
	            const char* xmlFile, const std::string& resourcesFolder,
	            VST3EditorDelegate* delegate = nullptr);
	~VST3Editor () override;

	bool isDescriptionLoaded () const { return m_bLoaded; }
	UIDescription* getUIDescription () const { return m_pDescription.get (); }
	VST3EditorDelegate* getDelegate () const { return m_pDelegate; }
	Steinberg::Vst::EditController* getController () const { return controller; }
	const std::string& getTemplateName () const { return m_templateName; }

	// Builds the template again on the next timer tick (or at once when closed).
	bool exchangeView (const char* templateName);
	bool isRecreateViewPending () const { return m_bRecreatePending; }

	ParameterChangeListener* getParameterChangeListener (int32_t tag) const;
	// Returns true when the frame may take the new size.
	virtual bool beforeSizeChange (const CRect& newSize, const CRect& oldSize);

	// VSTGUIEditor. With neither parent nor type the frame is built without a window
	// (offscreen drawing in tests and benchmarks).
	bool open (void* parent, const char* platformType) override;
	void close () override;
	CMessageResult notify (CBaseObject* sender, const char* message) override;

	// IController
	void valueChanged (CControl* control) override;
	void controlBeginEdit (CControl* control) override;
	void controlEndEdit (CControl* control) override;
	CView* createView (const UIAttributes& attributes, const IUIDescription* description) override;
	CView* verifyView (CView* view, const UIAttributes& attributes,
	                   const IUIDescription* description) override;
	IController* createSubController (const char* name, const IUIDescription* description) override;

	// Moves every bound control to its parameter's current value.
	void updateBindings (bool force);

protected:
	bool buildFrameContent ();
	// After the template's views are in the frame, also when they are built again.
	virtual void frameContentBuilt () {}
	void recreateView ();

	VST3EditorDelegate* m_pDelegate;
	std::string m_templateName;
	std::unique_ptr<UIDescription> m_pDescription;
	bool m_bLoaded {false};
	bool m_bRecreatePending {false};
	CRect m_templateSize;
	std::map<int32_t, std::unique_ptr<ParameterChangeListener>> m_bindings;
};

} // namespace VSTGUI

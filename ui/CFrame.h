#pragma once

#include "ui/CViewContainer.h"
#include "ui/IPlatformFrame.h"
#include "ui/VSTGUIEditorInterface.h"

#include <memory>

namespace VSTGUI {

// The root view: owns the native window and routes its drawing and mouse events.
class CFrame : public CViewContainer, public IPlatformFrameCallback
{
public:
	explicit CFrame (const CRect& size);
	~CFrame () override;

	// Creates the native child window of parent; runLoop is the host's (Linux).
	bool open (void* parent, const char* platformType, void* runLoop);
	void close ();
	bool isOpen () const { return m_pPlatformFrame != nullptr; }
	IPlatformFrame* getPlatformFrame () const { return m_pPlatformFrame.get (); }

	void invalidRect (const CRect& rect);
	void invalid () override { invalidRect (CRect (0, 0, getWidth (), getHeight ())); }
	void setSize (CCoord width, CCoord height);

	// A view drawn over everything that takes every mouse event until closed (menus).
	void setModalView (CView* view);
	CView* getModalView () const { return m_pModalView; }
	// Removes and deletes the modal view once the current event is done.
	void closeModalView ();

	void setEditor (VSTGUIEditorInterface* editor) { m_pEditor = editor; }
	VSTGUIEditorInterface* getEditor () const { return m_pEditor; }
	int32_t getKnobMode () const { return m_pEditor ? m_pEditor->getKnobMode () : kCircularMode; }

	void setFocusView (CView* view);
	CView* getFocusView () const { return m_pFocusView; }
	bool onKeyDown (char16_t character, int16_t virtualKey) override;

	// IPlatformFrameCallback
	void platformDrawRect (CDrawContext& context, const CRect& updateRect) override;
	void platformOnMouseDown (CPoint where, int32_t buttons) override;
	void platformOnMouseMoved (CPoint where, int32_t buttons) override;
	void platformOnMouseUp (CPoint where, int32_t buttons) override;
	void platformOnMouseWheel (CPoint where, float distance, int32_t buttons) override;

private:
	void finishEvent ();

	std::unique_ptr<IPlatformFrame> m_pPlatformFrame;
	VSTGUIEditorInterface* m_pEditor {nullptr};
	CView* m_pModalView {nullptr};
	CView* m_pFocusView {nullptr};
	bool m_bCloseModal {false};
	bool m_bModalMouseDown {false};
};

} // namespace VSTGUI

#pragma once

#include "CTestController.h"

#include "editor/VST3EditorEx.h"

#include "ui/CFrame.h"
#include "ui/CViewContainer.h"

#include <memory>
#include <vector>

namespace Ferrowind::Editor {

// A controller with a component handler, and helpers to find views in an editor.
struct CEditorFixture
{
	CEditorFixture () : controller (new CTestController (FERROWIND_UI_RESOURCES_DIR))
	{
		controller->initialize (nullptr);
		controller->setComponentHandler (&handler);
	}
	~CEditorFixture ()
	{
		controller->setComponentHandler (nullptr);
		controller->terminate ();
		controller->release ();
	}
	CEditorFixture (const CEditorFixture&) = delete;
	CEditorFixture& operator= (const CEditorFixture&) = delete;

	CRecordingHandler handler;
	CTestController* controller;
};

// Every view of a type under the frame, with its rectangle in frame coordinates.
template <typename T>
struct CFoundView
{
	T* view;
	VSTGUI::CRect rect;
};

template <typename T>
std::vector<CFoundView<T>> findViews (VSTGUI::CViewContainer* root)
{
	std::vector<CFoundView<T>> found;
	root->forEachDescendant ([&] (VSTGUI::CView* v) {
		if (auto* t = dynamic_cast<T*> (v))
		{
			VSTGUI::CPoint tl = v->localToFrame (v->getViewSize ().getTopLeft ());
			found.push_back ({t, VSTGUI::CRect (tl, v->getViewSize ().getSize ())});
		}
	});
	return found;
}

template <typename T>
CFoundView<T> findControl (VSTGUI::CViewContainer* root, int32_t tag)
{
	for (auto& f : findViews<T> (root))
		if (f.view->getTag () == tag)
			return f;
	return {nullptr, {}};
}

} // namespace Ferrowind::Editor

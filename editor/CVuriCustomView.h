#pragma once

#include "editor/CVSTParameterConnector.h"

#include "ui/VSTGUIEditor.h"

namespace Ferrowind::Editor {

class CEditorEngine;

// The editor object for an engine that draws its own window: the engine receives the
// host's window and draws there; parameter edits come back through the connector.
class CVuriCustomView : public CVSTParameterConnector, public VSTGUI::VSTGUIEditor
{
public:
	CVuriCustomView (Steinberg::Vst::EditController* controller, Steinberg::ViewRect* size);
	~CVuriCustomView () override;

	bool open (void* parent, const char* platformType) override;
	void close () override;

	void beginParameterEdit (uint32_t id) override;
	void endParameterEdit (uint32_t id) override;
	void setParameterFromEditor (uint32_t id, float normalized) override;

	CEditorEngine* m_pPlugIn {nullptr};

private:
	void* m_pParentWindow {nullptr};
};

} // namespace Ferrowind::Editor

#pragma once
// The LV2 UI: the effect's own editor in the host's parent window, over an instance of the effect
// that never processes and hears of the DSP side only through ports. Knob edits leave through
// the host's write function between touch notifications; port events come back as the
// controller's values, meters included. The host's idle calls serve the editor's run loop.

#include "bridge/EffectBridge.h"

#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <memory>

namespace Ferrowind::Lv2 {

class Lv2Ui final : public Bridge::IHostHooks
{
public:
	// Null when the host gives no parent window or the editor cannot open in it.
	static Lv2Ui* create (Steinberg::IPluginFactory* factory, const Steinberg::TUID classId,
	                      LV2UI_Write_Function write, LV2UI_Controller controller,
	                      LV2UI_Widget* widget, const LV2_Feature* const* features);
	~Lv2Ui () override;

	void portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer);
	int idle ();

	// IHostHooks
	void beginEdit (int index) override;
	void performEdit (int index, double normalized) override;
	void endEdit (int index) override;
	bool resizeView (int width, int height) override;

	static const LV2UI_Idle_Interface kIdleInterface;

private:
	Lv2Ui () = default;
	bool open (void* parent);
	void touch (int index, bool grabbed);

	std::unique_ptr<Bridge::EffectBridge> m_pBridge;
	Steinberg::IPlugView* m_pView = nullptr;
	LV2UI_Write_Function m_pWrite = nullptr;
	LV2UI_Controller m_pController = nullptr;
	const LV2UI_Resize* m_pResize = nullptr;
	const LV2UI_Touch* m_pTouch = nullptr;
	unsigned long m_Window = 0; // the editor's own window inside the parent
};

} // namespace Ferrowind::Lv2

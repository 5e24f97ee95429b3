/*
 * Declares the run-loop timer, which serves as its own ITimerHandler and takes no part in
 * reference counting.
 */
#pragma once

#include "ui/IPlatformFrame.h"

#include "pluginterfaces/gui/iplugview.h"

namespace VSTGUI {

// A timer served by the host's run loop.
class CX11Timer : public IPlatformTimer, public Steinberg::Linux::ITimerHandler
{
public:
	CX11Timer (IPlatformTimerCallback* callback, uint32_t milliseconds,
	           Steinberg::Linux::IRunLoop* runLoop);
	~CX11Timer () override;
	// Copying is barred because only the original is registered, yet a copy's destructor would
	// unregister too.
	CX11Timer (const CX11Timer&) = delete;
	CX11Timer& operator= (const CX11Timer&) = delete;

	void PLUGIN_API onTimer () override;
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	// Fixed counts mean the run loop's references do not govern the timer's life. Its owner
	// deletes it.
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	IPlatformTimerCallback* m_pCallback;
	Steinberg::Linux::IRunLoop* m_pRunLoop;
};

} // namespace VSTGUI

#pragma once

#include "ui/CBaseObject.h"
#include "ui/IPlatformFrame.h"

#include <cstdint>
#include <memory>

namespace VSTGUI {

// A window-system timer that sends kMsgTimer to its target on every tick.
class CVSTGUITimer : public CBaseObject, public IPlatformTimerCallback
{
public:
	static const char* const kMsgTimer;

	CVSTGUITimer (CBaseObject* target, uint32_t fireTimeMs);
	~CVSTGUITimer () override;

	// runLoop: the host's run loop on Linux (Steinberg::Linux::IRunLoop*), unused on Windows.
	bool start (void* runLoop);
	void stop ();
	bool isRunning () const { return m_pPlatformTimer != nullptr; }
	// Restarts a running timer with the new interval.
	void setFireTime (uint32_t ms);
	uint32_t getFireTime () const { return m_fireTime; }

	void platformTimerFired () override;

private:
	CBaseObject* m_pTarget;
	uint32_t m_fireTime;
	void* m_pRunLoop {nullptr};
	std::unique_ptr<IPlatformTimer> m_pPlatformTimer;
};

} // namespace VSTGUI

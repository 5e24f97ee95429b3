/*
 * Forwards each platform timer tick to the target as a kMsgTimer notification. start always drops
 * any running platform timer first, so at most one runs per object.
 */
#include "ui/CVSTGUITimer.h"

#include "ui/CPlatform.h"

namespace VSTGUI {

const char* const CVSTGUITimer::kMsgTimer = "timer fired";

CVSTGUITimer::CVSTGUITimer (CBaseObject* target, uint32_t fireTimeMs)
: m_pTarget (target), m_fireTime (fireTimeMs)
{}

CVSTGUITimer::~CVSTGUITimer () { stop (); }

bool CVSTGUITimer::start (void* runLoop)
{
	stop ();
	m_pRunLoop = runLoop;
	m_pPlatformTimer = CPlatform::createTimer (this, m_fireTime, runLoop);
	return m_pPlatformTimer != nullptr;
}

void CVSTGUITimer::stop () { m_pPlatformTimer.reset (); }

void CVSTGUITimer::setFireTime (uint32_t ms)
{
	m_fireTime = ms;
	// A stopped timer only stores the new interval, while a running one restarts on the run loop
	// it was started with.
	if (m_pPlatformTimer)
		start (m_pRunLoop);
}

void CVSTGUITimer::platformTimerFired ()
{
	if (m_pTarget)
		m_pTarget->notify (this, kMsgTimer);
}

} // namespace VSTGUI

/*
 * Forwards each run-loop timer tick to the platform callback. Registration lasts from construction
 * to destruction.
 */
#include "ui/CX11Timer.h"

namespace VSTGUI {

CX11Timer::CX11Timer (IPlatformTimerCallback* callback, uint32_t milliseconds,
                      Steinberg::Linux::IRunLoop* runLoop)
: m_pCallback (callback), m_pRunLoop (runLoop)
{
	m_pRunLoop->registerTimer (this, milliseconds);
}

// Unregistering here keeps the run loop from calling a deleted timer.
CX11Timer::~CX11Timer () { m_pRunLoop->unregisterTimer (this); }

void PLUGIN_API CX11Timer::onTimer () { m_pCallback->platformTimerFired (); }

// Answers only for ITimerHandler and FUnknown. Any other id yields null and kNoInterface.
Steinberg::tresult PLUGIN_API CX11Timer::queryInterface (const Steinberg::TUID iid, void** obj)
{
	if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::Linux::ITimerHandler::iid) ||
	    Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
	{
		*obj = static_cast<Steinberg::Linux::ITimerHandler*> (this);
		return Steinberg::kResultOk;
	}
	*obj = nullptr;
	return Steinberg::kNoInterface;
}

} // namespace VSTGUI

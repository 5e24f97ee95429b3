#pragma once

namespace VSTGUI {

enum CMessageResult
{
	kMessageUnknown = 0,
	kMessageNotified,
};

// Objects that receive messages such as timer ticks.
class CBaseObject
{
public:
	virtual ~CBaseObject () = default;
	virtual CMessageResult notify (CBaseObject* sender, const char* message)
	{
		return kMessageUnknown;
	}
};

} // namespace VSTGUI

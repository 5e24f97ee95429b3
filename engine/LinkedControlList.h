#pragma once

#include <cstdint>

namespace Ferrowind::Engine {

// A control that has to follow another one: its ID and new cooked value.
struct LinkedControl
{
	uint32_t uId = 0;
	float fValue = 0.0f;
	LinkedControl* pNext = nullptr;
};

// Filled by CPlugIn::queryLinkedControls, freed by releaseLinkedControls (or on destruction).
struct LinkedControlList
{
	LinkedControl* pHead = nullptr;

	LinkedControlList () = default;
	LinkedControlList (const LinkedControlList&) = delete;
	LinkedControlList& operator= (const LinkedControlList&) = delete;
	~LinkedControlList () { clear (); }

	void append (uint32_t uId, float fValue)
	{
		LinkedControl** ppTail = &pHead;
		while (*ppTail)
			ppTail = &(*ppTail)->pNext;
		*ppTail = new LinkedControl {uId, fValue, nullptr};
	}

	void clear ()
	{
		while (pHead)
		{
			LinkedControl* pNext = pHead->pNext;
			delete pHead;
			pHead = pNext;
		}
	}
};

} // namespace Ferrowind::Engine

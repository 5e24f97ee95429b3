#pragma once

#include <cstdint>

#include "engine/CEngineControl.h"

namespace Ferrowind::Engine {

// Singly linked list of control records; a record's position is its identity to the host.
class CControlList
{
public:
	CControlList () = default;
	CControlList (const CControlList&) = delete;
	CControlList& operator= (const CControlList&) = delete;
	~CControlList ();

	// Appends a copy of the record at the tail.
	void append (const CEngineControl& record);
	uint32_t count () const;
	// The record at a 0-based position, or null past the end.
	CEngineControl* get (uint32_t position) const;
	// Frees the first record whose uId matches; nothing when none does.
	void remove (const CEngineControl& record);
	void clear ();

private:
	struct Node
	{
		CEngineControl control;
		Node* pNext = nullptr;
	};

	Node* m_pHead = nullptr;
};

} // namespace Ferrowind::Engine

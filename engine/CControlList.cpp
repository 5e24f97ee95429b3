/*
 * Singly linked list that owns its CEngineControl records in heap nodes. append walks to the tail,
 * so insertion order is kept, and count and get walk from the head. A pointer returned by get
 * lasts until remove or clear frees that node.
 */
#include "engine/CControlList.h"

namespace Ferrowind::Engine {

CControlList::~CControlList () { clear (); }

void CControlList::append (const CEngineControl& record)
{
	Node** ppTail = &m_pHead;
	while (*ppTail)
		ppTail = &(*ppTail)->pNext;
	*ppTail = new Node {record, nullptr};
}

uint32_t CControlList::count () const
{
	uint32_t n = 0;
	for (Node* pNode = m_pHead; pNode; pNode = pNode->pNext)
		++n;
	return n;
}

CEngineControl* CControlList::get (uint32_t position) const
{
	Node* pNode = m_pHead;
	for (uint32_t i = 0; pNode && i < position; ++i)
		pNode = pNode->pNext;
	return pNode ? &pNode->control : nullptr;
}

void CControlList::remove (const CEngineControl& record)
{
	// The argument may be the very record being freed: read its ID first.
	const uint32_t uId = record.uId;
	for (Node** ppNode = &m_pHead; *ppNode; ppNode = &(*ppNode)->pNext)
	{
		// Only the first node with a matching ID is unlinked; later duplicates stay.
		if ((*ppNode)->control.uId == uId)
		{
			Node* pFound = *ppNode;
			*ppNode = pFound->pNext;
			delete pFound;
			return;
		}
	}
}

void CControlList::clear ()
{
	while (m_pHead)
	{
		Node* pNext = m_pHead->pNext;
		delete m_pHead;
		m_pHead = pNext;
	}
}

} // namespace Ferrowind::Engine

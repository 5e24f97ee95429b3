/*
 * Packs mouse buttons, modifier keys and the double-click flag into one int32 bit set, and lists
 * the results a mouse handler may return. Bit 0 is never used.
 */
#pragma once

#include <cstdint>

namespace VSTGUI {

enum CButton : int32_t
{
	kLButton = 1 << 1,
	kMButton = 1 << 2,
	kRButton = 1 << 3,
	kShift = 1 << 4,
	kControl = 1 << 5,
	kAlt = 1 << 6,
	kApple = 1 << 7,
	kDoubleClick = 1 << 8,
};

// Mouse buttons and modifier keys of one mouse event.
class CButtonState
{
public:
	CButtonState (int32_t state = 0) : m_state (state) {}
	// Keeps only the three mouse-button bits and drops modifiers and the double-click flag.
	int32_t getButtonState () const { return m_state & (kLButton | kMButton | kRButton); }
	int32_t getModifierState () const { return m_state & (kShift | kControl | kAlt | kApple); }
	bool isLeftButton () const { return (m_state & kLButton) != 0; }
	bool isDoubleClick () const { return (m_state & kDoubleClick) != 0; }
	// The implicit conversion lets handlers test flags directly, as in buttons & kShift.
	operator int32_t () const { return m_state; }

private:
	int32_t m_state;
};

enum CMouseEventResult
{
	kMouseEventNotImplemented = 0,
	kMouseEventHandled,
	kMouseEventNotHandled,
	kMouseDownEventHandledButDontNeedMovedOrUpEvents,
	kMouseMoveEventHandledButDontNeedMoreEvents,
};

} // namespace VSTGUI

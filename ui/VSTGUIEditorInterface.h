#pragma once

#include <cstdint>

namespace VSTGUI {

enum CKnobMode : int32_t
{
	kCircularMode = 0,
	kRelativCircularMode,
	kLinearMode,
};

// What the views may ask of the editor that owns their frame.
class VSTGUIEditorInterface
{
public:
	virtual ~VSTGUIEditorInterface () = default;
	virtual int32_t getKnobMode () const { return kCircularMode; }
};

} // namespace VSTGUI

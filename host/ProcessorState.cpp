/*
 * Saves and restores the processor's state chunk, loads factory presets, and tracks host-set
 * parameter values between the main thread and the audio thread. getState merges the engine's
 * shadow values, writes still queued in the mailbox, and host values not yet settled, then writes
 * a versioned little-endian chunk. setState and setComponentState both check the whole chunk
 * through parseState before applying anything: the first turns it into engine writes, the second
 * into controller parameter values. Engine writes go through submitEngineWrites, which posts them
 * to the mailbox while active and otherwise applies them at once and refreshes the shadows. Host
 * values live in per-slot records, NaN meaning empty, ordered as controls, then joystick X,
 * joystick Y and bypass.
 */
#include "host/Processor.h"

#include "host/ValueMappings.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Rave2RAV3 {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Ferrowind::Engine;

namespace {

constexpr double kPresetJoystickScale = 1.414;
// getState always writes this version, and parseState rejects any larger one; version 1 adds the
// joystick pair after the bypass flag.
constexpr uint64 kStateVersion = 1;

// A state chunk read and checked in full before anything is applied.
struct ParsedState
{
	// Bounds every per-control array here; parseState refuses a larger control count, and
	// presetCommands clamps to it.
	static constexpr uint32 kMaxControls = 256;
	// present marks controls actually read from the chunk; value feeds the engine commands, while
	// wide keeps the same number as a double for the controller's normalization.
	bool present[kMaxControls] = {};
	float value[kMaxControls] = {};
	double wide[kMaxControls] = {};
	bool bypass = false;
	// Set only for version 1 chunks, so a version 0 load leaves the pad where it is.
	bool hasJoystick = false;
	float x = 0, y = 0;
};

// Counts commas plus one, so "a,b,c" gives 3; a null or empty list gives 1.
uint32 enumItemCount (const char* list)
{
	uint32 items = 1;
	for (const char* c = list ? list : ""; *c; ++c)
		items += *c == ',' ? 1 : 0;
	return items;
}

// A NaN would pass through unchanged because both comparisons fail, which is why the float and
// double reads check isfinite before clamping.
float clampTo (float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Reads the whole chunk; false when it is truncated or holds a value the control cannot take.
bool parseState (IBStream* stream, const CPlugIn& engine, uint32 count, ParsedState& out)
{
	// A count above kMaxControls would overrun the fixed arrays in out.
	if (!stream || count > ParsedState::kMaxControls)
		return false;
	IBStreamer s (stream, kLittleEndian);
	// Version 0 lacks the joystick; a later version is a layout this build cannot read.
	uint64 version = 0;
	if (!s.readInt64u (version) || version > kStateVersion)
		return false;
	for (uint32 p = 0; p < count; ++p)
	{
		const CEngineControl* r = engine.m_Controls.get (p);
		// A missing control or a type beyond kDataTypeUnsigned consumes no bytes, and getState
		// writes none for them either, so both sides stay aligned.
		if (!r || r->uDataType > kDataTypeUnsigned)
			continue;
		// fMin and fMax may come in either order; with fMin 10 and fMax -10 the clamp still uses
		// -10..10.
		const float lo = r->fMin < r->fMax ? r->fMin : r->fMax;
		const float hi = r->fMin < r->fMax ? r->fMax : r->fMin;
		double v = 0;
		switch (r->uDataType)
		{
			case kDataTypeInt:
			{
				int32 i = 0;
				if (!s.readInt32 (i))
					return false;
				// Numeric values out of range are clamped rather than refused: 300 read for a
				// 0..127 control becomes 127.
				v = clampTo (static_cast<float> (i), lo, hi);
				break;
			}
			case kDataTypeFloat:
			{
				float f = 0;
				if (!s.readFloat (f) || !std::isfinite (f))
					return false;
				v = clampTo (f, lo, hi);
				break;
			}
			case kDataTypeDouble:
			{
				double d = 0;
				if (!s.readDouble (d) || !std::isfinite (d))
					return false;
				// The double is narrowed to float before the clamp, so wide carries only float
				// precision.
				v = clampTo (static_cast<float> (d), lo, hi);
				break;
			}
			case kDataTypeUnsigned:
			{
				uint32 u = 0;
				// An enumerated index must name an item: with "a,b,c", 2 is accepted and 3 fails
				// the whole load.
				if (!s.readInt32u (u) || u >= enumItemCount (r->pszEnumList))
					return false;
				v = static_cast<double> (u);
				break;
			}
		}
		// Reached only after a successful read, since every failed read has already returned
		// false.
		out.present[p] = true;
		out.value[p] = static_cast<float> (v);
		out.wide[p] = v;
	}
	int16 bypass = 0;
	if (!s.readInt16 (bypass))
		return false;
	// Any nonzero int16 counts as bypassed.
	out.bypass = bypass != 0;
	if (version >= 1)
	{
		if (!s.readFloat (out.x) || !s.readFloat (out.y) || !std::isfinite (out.x) ||
		    !std::isfinite (out.y))
			return false;
		// Pad coordinates are kept in -1..1.
		out.x = clampTo (out.x, -1.0f, 1.0f);
		out.y = clampTo (out.y, -1.0f, 1.0f);
		out.hasJoystick = true;
	}
	// Trailing bytes are a newer writer's fields.
	return true;
}

} // namespace

tresult PLUGIN_API Processor::getState (IBStream* state)
{
	// With no engine or stream nothing at all is written.
	if (!m_pPlugIn || !state)
		return kResultFalse;
	// What the engine holds, and what it will hold once it has taken the posted writes.
	std::vector<float> values (m_uControlCount + 2);
	// values holds one entry per control, then joystick X and Y, the same slot numbering the
	// mailbox's slotOf uses.
	for (uint32 p = 0; p < m_uControlCount; ++p)
		values[p] = m_pShadow[p].load (std::memory_order_relaxed);
	values[m_uControlCount] = m_fShadowJoystickX.load (std::memory_order_relaxed);
	values[m_uControlCount + 1] = m_fShadowJoystickY.load (std::memory_order_relaxed);
	// Queued commands are visited in order, so a later write to a slot overwrites an earlier one;
	// slots outside values are ignored.
	if (m_pMailbox)
		m_pMailbox->peek ([&] (const EngineCommand& command) {
			float value = 0;
			const uint32 slot = m_pMailbox->slotOf (command);
			if (slot < values.size () && storedValue (command, value))
				values[slot] = value;
		});
	// And what the host has set since, which the next block brings.
	bool bypass = m_bBypass.load (std::memory_order_relaxed);
	// Host slots run one further than values, the last being bypass; NaN means nothing is pending.
	for (uint32 slot = 0; m_pHostSet && slot < m_uControlCount + 3; ++slot)
	{
		const double v = m_pHostSet[slot].load (std::memory_order_acquire);
		if (std::isnan (v))
			continue;
		// Control slots go through the taper to a fraction and then to the value a normalized
		// write would store; joystick slots map 0..1 to -1..1, so 0.75 becomes 0.5; the last slot
		// is bypass, on when nonzero.
		if (slot < m_uControlCount)
		{
			const CEngineControl* r = m_pPlugIn->m_Controls.get (slot);
			const float fraction =
			    hostValueToFraction ({r->bLogTaper, r->bVoltOctaveTaper, r->fMin, r->fMax}, v);
			float value = 0;
			if (storedValue ({EngineCommand::kSetNormalized, slot, fraction}, value))
				values[slot] = value;
		}
		else if (slot < m_uControlCount + 2)
			values[slot] = static_cast<float> (2.0 * v - 1.0);
		else
			bypass = v != 0.0;
	}

	// The layout parseState reads back: version, one value per control in its own type, an int16
	// bypass, then two floats for the pad.
	IBStreamer s (state, kLittleEndian);
	if (!s.writeInt64u (kStateVersion))
		return kResultFalse;
	for (uint32 p = 0; p < m_uControlCount; ++p)
	{
		const CEngineControl* r = m_pPlugIn->m_Controls.get (p);
		if (!r)
			continue;
		const float v = values[p];
		bool ok = true;
		switch (r->uDataType)
		{
			// The cast truncates toward zero, so 3.7 is saved as 3.
			case kDataTypeInt: ok = s.writeInt32 (static_cast<int32> (v)); break;
			case kDataTypeFloat: ok = s.writeFloat (v); break;
			case kDataTypeDouble: ok = s.writeDouble (static_cast<double> (v)); break;
			case kDataTypeUnsigned: ok = s.writeInt32u (static_cast<uint32> (v)); break;
			default: break;
		}
		if (!ok)
			return kResultFalse;
	}
	if (!s.writeInt16 (bypass ? 1 : 0))
		return kResultFalse;
	// The pad is always written because the version written is 1.
	if (!s.writeFloat (values[m_uControlCount]) || !s.writeFloat (values[m_uControlCount + 1]))
		return kResultFalse;
	return kResultOk;
}

tresult PLUGIN_API Processor::setState (IBStream* state)
{
	if (!m_pPlugIn)
		return kResultFalse;
	ParsedState parsed;
	// Nothing is applied unless the whole chunk parsed.
	if (!parseState (state, *m_pPlugIn, m_uControlCount, parsed))
		return kResultFalse;
	// Room for every control plus the joystick pair.
	EngineCommand commands[ParsedState::kMaxControls + 3];
	uint32 n = 0;
	for (uint32 p = 0; p < m_uControlCount; ++p)
		if (parsed.present[p])
			commands[n++] = {EngineCommand::kSetCooked, p, parsed.value[p]};
	if (parsed.hasJoystick)
	{
		commands[n++] = {EngineCommand::kJoystickX, 0, parsed.x};
		commands[n++] = {EngineCommand::kJoystickY, 0, parsed.y};
	}
	// submitEngineWrites drops pending host values for the written slots; no command carries
	// bypass, so its slot is dropped separately next.
	submitEngineWrites (commands, n);
	forgetHostValue (m_uControlCount + 2);
	m_bBypass.store (parsed.bypass, std::memory_order_relaxed);
	return kResultOk;
}

tresult PLUGIN_API Processor::setComponentState (IBStream* state)
{
	if (!m_pPlugIn)
		return kResultFalse;
	ParsedState parsed;
	// The same chunk as setState, turned here into controller parameter values instead of engine
	// writes.
	if (!parseState (state, *m_pPlugIn, m_uControlCount, parsed))
		return kResultFalse;
	for (uint32 p = 0; p < m_uControlCount; ++p)
	{
		Parameter* parameter = parsed.present[p] ? getParameterObject (p) : nullptr;
		if (parameter)
			EditControllerEx1::setParamNormalized (p, parameter->toNormalized (parsed.wide[p]));
	}
	if (Parameter* bypass = getParameterObject (ParamId::kBypass))
		EditControllerEx1::setParamNormalized (ParamId::kBypass,
		                                       bypass->toNormalized (parsed.bypass ? 1.0 : 0.0));
	if (parsed.hasJoystick)
	{
		if (Parameter* x = getParameterObject (ParamId::kJoystickX))
			EditControllerEx1::setParamNormalized (ParamId::kJoystickX,
			                                       x->toNormalized (parsed.x * 0.5 + 0.5));
		if (Parameter* y = getParameterObject (ParamId::kJoystickY))
			EditControllerEx1::setParamNormalized (ParamId::kJoystickY,
			                                       y->toNormalized (parsed.y * 0.5 + 0.5));
	}
	// Linked controls are recomputed from the values just set, then a changed latency is reported.
	syncLinkedControls ();
	notifyLatencyIfChanged ();
	return kResultOk;
}

void Processor::setParamFromController (ParamID id, ParamValue normalized)
{
	EditControllerEx1::setParamNormalized (id, normalized);
	GuiMessageRecord message {};
	message.uMessage = kGuiParameterChanged;
	message.nParamIndex = static_cast<int32> (id);
	message.dParamValue = normalized;
	// Also tells the engine through a kGuiParameterChanged record; m_pPlugIn is used without a
	// null check, so callers must have an engine.
	m_pPlugIn->guiMessage (&message);
}

// Fills commands with one kSetNormalized per usable control from preset slot k, then the two
// joystick writes, and returns how many; commands needs kMaxControls plus two entries, while
// shown, present and pad are optional.
uint32 Processor::presetCommands (int32 k, EngineCommand* commands, ParamValue* shown,
                                  bool* present, double* pad) const
{
	uint32 n = 0;
	const uint32 count =
	    m_uControlCount < ParsedState::kMaxControls ? m_uControlCount : ParsedState::kMaxControls;
	for (uint32 p = 0; p < count; ++p)
	{
		const CEngineControl* r = m_pPlugIn->m_Controls.get (p);
		if (!r || r->uDataType > kDataTypeUnsigned)
			continue;
		const float c = static_cast<float> (r->dPreset[k]);
		// The engine gets a linear fraction: preset value 5 on a 0..10 control gives 0.5.
		const float f = (c - r->fMin) / (r->fMax - r->fMin);
		const TaperInfo taper {r->bLogTaper, r->bVoltOctaveTaper, r->fMin, r->fMax};
		commands[n++] = {EngineCommand::kSetNormalized, p, f};
		if (shown)
			shown[p] = presetValueToNormalized (taper, c);
		if (present)
			present[p] = true;
	}
	const double X = m_pPlugIn->m_JoystickX.dPreset[k];
	const double Y = m_pPlugIn->m_JoystickY.dPreset[k];
	// Preset slots hold the pad in unrotated axes: dividing by the engine's root of two turns
	// them by 45 degrees, and the further 1.414 is the scale the factory presets were authored
	// with (not a second rounding of the root), so both stay, in this order.
	const double e = (X - Y) / kJoystickSqrt2 / kPresetJoystickScale;
	const double g = (X + Y) / kJoystickSqrt2 / kPresetJoystickScale;
	commands[n++] = {EngineCommand::kJoystickX, 0, static_cast<float> (e)};
	commands[n++] = {EngineCommand::kJoystickY, 0, static_cast<float> (g)};
	if (pad)
	{
		pad[0] = e;
		pad[1] = g;
	}
	return n;
}

void Processor::loadFactoryPreset (ParamValue normalized)
{
	Parameter* presets = getParameterObject (ParamId::kPresets);
	if (!presets || !m_pPlugIn)
		return;
	// The preset parameter's plain value is the slot index; anything outside the slots is ignored.
	const auto k = static_cast<int32> (presets->toPlain (normalized));
	if (k < 0 || k >= CPlugIn::kPresetSlots)
		return;
	EngineCommand commands[ParsedState::kMaxControls + 2];
	ParamValue shown[ParsedState::kMaxControls] = {};
	bool present[ParsedState::kMaxControls] = {};
	double pad[2] = {};
	const uint32 n = presetCommands (k, commands, shown, present, pad);
	submitEngineWrites (commands, n);
	// The host sends the same choice to the audio thread: the posted writes carry it already.
	m_nPostedPreset.store (isActive () ? k : -1, std::memory_order_release);
	// Only controls presetCommands filled are pushed to the controller and the engine's GUI side.
	for (uint32 p = 0; p < ParsedState::kMaxControls && p < m_uControlCount; ++p)
		if (present[p])
			setParamFromController (p, shown[p]);
	// Pad coordinates in -1..1 map to 0..1 joystick parameters.
	setParamFromController (ParamId::kJoystickX, pad[0] * 0.5 + 0.5);
	setParamFromController (ParamId::kJoystickY, pad[1] * 0.5 + 0.5);
	if (componentHandler)
		componentHandler->restartComponent (kParamValuesChanged);
	syncLinkedControls ();
}

// The audio thread owns the engine: the preset's writes apply at once, as a state load's do at
// a block's start. The controller hears of the choice through the host.
void Processor::applyPresetFromHost (ParamValue normalized)
{
	if (!m_pPresetsParameter)
		return;
	const auto k = static_cast<int32> (m_pPresetsParameter->toPlain (normalized));
	// exchange consumes the posted marker: when it equals k, the controller already posted these
	// writes, so they are skipped; clearing it lets a later choice of the same slot apply.
	if (k < 0 || k >= CPlugIn::kPresetSlots || m_nPostedPreset.exchange (-1) == k)
		return;
	EngineCommand commands[ParsedState::kMaxControls + 2];
	const uint32 n = presetCommands (k, commands, nullptr, nullptr, nullptr);
	for (uint32 i = 0; i < n; ++i)
	{
		applyEngineCommand (commands[i]);
		// Without a mailbox the slot is m_uControlCount, which refreshes both joystick shadows
		// from the engine.
		refreshShadow (m_pMailbox ? m_pMailbox->slotOf (commands[i]) : m_uControlCount);
	}
}

void Processor::syncLinkedControls ()
{
	if (!m_pPlugIn)
		return;
	for (uint32 p = 0; p < m_uControlCount; ++p)
	{
		const CEngineControl* r = m_pPlugIn->m_Controls.get (p);
		if (!r)
			continue;
		const ParamValue cooked = normalizedParamToPlain (p, getParamNormalized (p));
		LinkedControlList list;
		// For each control, the engine is asked which controls are linked to its current plain
		// value; false means none to update.
		if (!m_pPlugIn->queryLinkedControls (r->uId, static_cast<float> (cooked), list, true))
			continue;
		for (LinkedControl* node = list.pHead; node; node = node->pNext)
		{
			for (uint32 q = 0; q < m_uControlCount; ++q)
			{
				const CEngineControl* target = m_pPlugIn->m_Controls.get (q);
				if (!target || target->uId != node->uId)
					continue;
				const ParamValue n = plainParamToNormalized (q, node->fValue);
				setParamNormalized (q, n);
				// performEdit reports the linked change to the host, not only to the controller's
				// own value.
				performEdit (q, n);
				// Only the first control with a matching id is updated.
				break;
			}
		}
		m_pPlugIn->releaseLinkedControls (list);
	}
}

void Processor::submitEngineWrites (const EngineCommand* commands, uint32 count)
{
	// A load replaces whatever the host set before it.
	for (uint32 i = 0; m_pMailbox && i < count; ++i)
		forgetHostValue (m_pMailbox->slotOf (commands[i]));
	// While active with a mailbox the writes wait for the audio thread; otherwise they apply here,
	// then shadows are refreshed and latency published.
	if (isActive () && m_pMailbox)
	{
		// Taken at the start of the next block, whenever the host calls process again.
		m_pMailbox->post (commands, count);
		return;
	}
	for (uint32 i = 0; i < count; ++i)
		applyEngineCommand (commands[i]);
	for (uint32 i = 0; i < count; ++i)
		refreshShadow (m_pMailbox ? m_pMailbox->slotOf (commands[i]) : m_uControlCount);
	publishLatency ();
}

void Processor::applyEngineCommand (const EngineCommand& command)
{
	// A state or a preset: every value jumps to another sound, not along a way.
	const int hint = m_pPlugIn->m_nOptions[kOptionRampFrames];
	// Ramping is switched off for this write and restored afterwards, so other writers keep their
	// own ramp setting.
	m_pPlugIn->m_nOptions[kOptionRampFrames] = -1;
	switch (command.kind)
	{
		case EngineCommand::kSetCooked:
			m_pPlugIn->setControlCooked (command.position, command.value);
			break;
		case EngineCommand::kSetNormalized:
			m_pPlugIn->setControlNormalized (command.position, command.value, false);
			break;
		case EngineCommand::kJoystickX: m_pPlugIn->setJoystickX (command.value, true); break;
		case EngineCommand::kJoystickY: m_pPlugIn->setJoystickY (command.value, true); break;
	}
	m_pPlugIn->m_nOptions[kOptionRampFrames] = hint;
}

bool Processor::storedValue (const EngineCommand& command, float& value) const
{
	switch (command.kind)
	{
		case EngineCommand::kSetCooked:
		case EngineCommand::kSetNormalized:
		{
			const CEngineControl* r = m_pPlugIn->control (command.position);
			if (!r)
				return false;
			// The engine decides what it would store; NaN means the value cannot be stored,
			// reported as false.
			value = CPlugIn::storedValue (*r, command.value,
			                              command.kind == EngineCommand::kSetNormalized);
			return !std::isnan (value);
		}
		case EngineCommand::kJoystickX:
		// Joystick values are stored as given if finite.
		case EngineCommand::kJoystickY: value = command.value; return std::isfinite (value);
	}
	return false;
}

void Processor::storeShadow (uint32 slot, float value)
{
	// Slot numbering: controls, then m_uControlCount for X, anything above for Y.
	if (slot < m_uControlCount)
		m_pShadow[slot].store (value, std::memory_order_relaxed);
	else if (slot == m_uControlCount)
		m_fShadowJoystickX.store (value, std::memory_order_relaxed);
	else
		m_fShadowJoystickY.store (value, std::memory_order_relaxed);
}

void Processor::refreshShadow (uint32 slot)
{
	// Shadows take the engine's target value, so a write still ramping already shows its end
	// point.
	if (slot < m_uControlCount)
	{
		m_pShadow[slot].store (m_pPlugIn->getControlTarget (slot), std::memory_order_relaxed);
		return;
	}
	float x = 0, y = 0;
	m_pPlugIn->getJoystickXY (x, y);
	m_fShadowJoystickX.store (x, std::memory_order_relaxed);
	m_fShadowJoystickY.store (y, std::memory_order_relaxed);
}

uint32 Processor::hostSlotOf (ParamID id) const
{
	if (id < m_uControlCount)
	{
		const CEngineControl* r = m_pPlugIn ? m_pPlugIn->m_Controls.get (id) : nullptr;
		// Meter controls get no slot, so host values for them are never tracked.
		return r && r->uKind != kControlKindMeter ? id : kNoSlot;
	}
	switch (id)
	{
		case ParamId::kJoystickX: return m_uControlCount;
		case ParamId::kJoystickY: return m_uControlCount + 1;
		case ParamId::kBypass: return m_uControlCount + 2;
		default: return kNoSlot;
	}
}

// Main thread, while active: the value reaches the engine with the host's next block, but a
// state saved before then holds it already.
void Processor::noteHostValue (ParamID id, ParamValue value)
{
	const uint32 slot = hostSlotOf (id);
	// Only tracked while active; inactive, there is no pending block to wait for.
	if (!m_pHostSet || slot == kNoSlot || !isActive ())
		return;
	// A value the engine holds already (the host telling the controller afterwards) adds
	// nothing.
	if (slot < m_uControlCount)
	{
		const CEngineControl* r = m_pPlugIn->m_Controls.get (slot);
		const float fraction =
		    hostValueToFraction ({r->bLogTaper, r->bVoltOctaveTaper, r->fMin, r->fMax}, value);
		float stored = 0;
		if (storedValue ({EngineCommand::kSetNormalized, slot, fraction}, stored) &&
		    stored == m_pShadow[slot].load (std::memory_order_relaxed))
		{
			// A matching shadow also clears any older pending value in that slot.
			forgetHostValue (slot);
			return;
		}
	}
	// The block stamp is stored before the value is released, so an acquire of the value also sees
	// its stamp.
	m_pHostSetBlock[slot].store (m_uBlock.load (std::memory_order_relaxed),
	                             std::memory_order_relaxed);
	m_pHostSet[slot].store (value, std::memory_order_release);
}

// Audio thread, once a block has applied `value`.
void Processor::settleHostValue (ParamID id, ParamValue value)
{
	const uint32 slot = hostSlotOf (id);
	if (!m_pHostSet || slot == kNoSlot)
		return;
	double noted = m_pHostSet[slot].load (std::memory_order_acquire);
	if (std::isnan (noted))
		return;
	// Unsigned subtraction stays correct across counter wrap; a value noted in block 10 is two
	// blocks old in block 12.
	const uint32 age = m_uBlock.load (std::memory_order_relaxed) -
	                   m_pHostSetBlock[slot].load (std::memory_order_relaxed);
	// Cleared once applied or after two blocks; compare-exchange leaves a value the main thread
	// noted meanwhile.
	if (noted == value || age >= 2)
		m_pHostSet[slot].compare_exchange_strong (noted, std::numeric_limits<double>::quiet_NaN (),
		                                          std::memory_order_acq_rel);
}

void Processor::forgetHostValue (uint32 slot)
{
	// Out-of-range slots, including kNoSlot, are ignored.
	if (m_pHostSet && slot < m_uControlCount + 3)
		m_pHostSet[slot].store (std::numeric_limits<double>::quiet_NaN (),
		                        std::memory_order_release);
}

// Units and the factory-preset list

int32 PLUGIN_API Processor::getUnitCount () { return static_cast<int32> (m_Units.size ()); }

tresult PLUGIN_API Processor::getUnitInfo (int32 unitIndex, UnitInfo& info)
{
	if (unitIndex < 0 || unitIndex >= getUnitCount ())
		return kResultFalse;
	// The index is range-checked above, so m_Units is indexed directly.
	info = m_Units[unitIndex]->getInfo ();
	return kResultOk;
}

int32 PLUGIN_API Processor::getProgramListCount ()
{
	// Exactly one program list, present only when the presets parameter exists.
	return getParameterObject (ParamId::kPresets) ? 1 : 0;
}

tresult PLUGIN_API Processor::getProgramListInfo (int32 listIndex, ProgramListInfo& info)
{
	Parameter* presets = getParameterObject (ParamId::kPresets);
	if (!presets || listIndex != 0)
		return kResultFalse;
	info.id = ParamId::kPresets;
	UString (info.name, 128).fromAscii ("Presets");
	// The highest plain value plus one: a 0..15 preset parameter gives 16 programs.
	info.programCount = static_cast<int32> (presets->toPlain (1.0)) + 1;
	return kResultOk;
}

tresult PLUGIN_API Processor::getProgramName (ProgramListID listId, int32 programIndex,
                                              String128 name)
{
	Parameter* presets = getParameterObject (ParamId::kPresets);
	if (listId != ParamId::kPresets || !presets || programIndex < 0 ||
	    programIndex > presets->getInfo ().stepCount)
		return kResultFalse;
	// The name is the preset parameter's own text for that step.
	presets->toString (presets->toNormalized (programIndex), name);
	return kResultOk;
}

tresult PLUGIN_API Processor::getProgramInfo (ProgramListID, int32, Steinberg::Vst::CString,
                                              String128)
{
	// Per-program attributes, pitch names, bus units and program data are not offered; each
	// returns kResultFalse.
	return kResultFalse;
}

tresult PLUGIN_API Processor::hasProgramPitchNames (ProgramListID, int32) { return kResultFalse; }

tresult PLUGIN_API Processor::getProgramPitchName (ProgramListID, int32, int16, String128)
{
	return kResultFalse;
}

tresult PLUGIN_API Processor::selectUnit (UnitID id)
{
	// The id is stored without checking that such a unit exists.
	m_nSelectedUnit = id;
	return kResultOk;
}

tresult PLUGIN_API Processor::getUnitByBus (MediaType, BusDirection, int32, int32, UnitID&)
{
	return kResultFalse;
}

tresult PLUGIN_API Processor::setUnitProgramData (int32, int32, IBStream*) { return kResultFalse; }

} // namespace Rave2RAV3

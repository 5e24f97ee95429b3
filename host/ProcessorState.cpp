#include "host/Processor.h"

#include "host/ValueMappings.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <chrono>
#include <cstring>
#include <thread>

namespace Rave2RAV3 {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Ferrowind::Engine;

namespace {

constexpr double kPresetJoystickScale = 1.414;

// A state chunk read and checked in full before anything is applied.
struct ParsedState
{
	static constexpr uint32 kMaxControls = 256;
	bool present[kMaxControls] = {};
	float value[kMaxControls] = {};
	double wide[kMaxControls] = {};
	bool bypass = false;
	bool hasJoystick = false;
	float x = 0, y = 0;
};

uint32 enumItemCount (const char* list)
{
	uint32 items = 1;
	for (const char* c = list ? list : ""; *c; ++c)
		items += *c == ',' ? 1 : 0;
	return items;
}

float clampTo (float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Reads the whole chunk; false when it is truncated or holds a value the control cannot take.
bool parseState (IBStream* stream, const CPlugIn& engine, uint32 count, ParsedState& out)
{
	if (!stream || count > ParsedState::kMaxControls)
		return false;
	IBStreamer s (stream, kLittleEndian);
	uint64 version = 0;
	if (!s.readInt64u (version))
		return false;
	for (uint32 p = 0; p < count; ++p)
	{
		const CEngineControl* r = engine.m_Controls.get (p);
		if (!r || r->uDataType > kDataTypeUnsigned)
			continue;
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
				v = clampTo (static_cast<float> (d), lo, hi);
				break;
			}
			case kDataTypeUnsigned:
			{
				uint32 u = 0;
				if (!s.readInt32u (u) || u >= enumItemCount (r->pszEnumList))
					return false;
				v = static_cast<double> (u);
				break;
			}
		}
		out.present[p] = true;
		out.value[p] = static_cast<float> (v);
		out.wide[p] = v;
	}
	int16 bypass = 0;
	if (!s.readInt16 (bypass))
		return false;
	out.bypass = bypass != 0;
	if (version >= 1)
	{
		if (!s.readFloat (out.x) || !s.readFloat (out.y) || !std::isfinite (out.x) ||
		    !std::isfinite (out.y))
			return false;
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
	if (!m_pPlugIn || !state)
		return kResultFalse;
	IBStreamer s (state, kLittleEndian);
	if (!s.writeInt64u (1))
		return kResultFalse;
	for (uint32 p = 0; p < m_uControlCount; ++p)
	{
		const CEngineControl* r = m_pPlugIn->m_Controls.get (p);
		if (!r)
			continue;
		const float v = m_pShadow[p].load (std::memory_order_relaxed);
		bool ok = true;
		switch (r->uDataType)
		{
			case kDataTypeInt: ok = s.writeInt32 (static_cast<int32> (v)); break;
			case kDataTypeFloat: ok = s.writeFloat (v); break;
			case kDataTypeDouble: ok = s.writeDouble (static_cast<double> (v)); break;
			case kDataTypeUnsigned: ok = s.writeInt32u (static_cast<uint32> (v)); break;
			default: break;
		}
		if (!ok)
			return kResultFalse;
	}
	if (!s.writeInt16 (m_bBypass.load (std::memory_order_relaxed) ? 1 : 0))
		return kResultFalse;
	if (!s.writeFloat (m_fShadowJoystickX.load ()) || !s.writeFloat (m_fShadowJoystickY.load ()))
		return kResultFalse;
	return kResultOk;
}

tresult PLUGIN_API Processor::setState (IBStream* state)
{
	if (!m_pPlugIn)
		return kResultFalse;
	ParsedState parsed;
	if (!parseState (state, *m_pPlugIn, m_uControlCount, parsed))
		return kResultFalse;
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
	if (!submitEngineWrites (commands, n))
		return kResultFalse;
	m_bBypass.store (parsed.bypass, std::memory_order_relaxed);
	return kResultOk;
}

tresult PLUGIN_API Processor::setComponentState (IBStream* state)
{
	if (!m_pPlugIn)
		return kResultFalse;
	ParsedState parsed;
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
	m_pPlugIn->guiMessage (&message);
}

void Processor::loadFactoryPreset (ParamValue normalized)
{
	Parameter* presets = getParameterObject (ParamId::kPresets);
	if (!presets || !m_pPlugIn)
		return;
	const auto k = static_cast<int32> (presets->toPlain (normalized));
	if (k < 0 || k >= CPlugIn::kPresetSlots)
		return;
	EngineCommand commands[ParsedState::kMaxControls + 2];
	uint32 n = 0;
	ParamValue shown[ParsedState::kMaxControls] = {};
	bool present[ParsedState::kMaxControls] = {};
	const uint32 count =
	    m_uControlCount < ParsedState::kMaxControls ? m_uControlCount : ParsedState::kMaxControls;
	for (uint32 p = 0; p < count; ++p)
	{
		const CEngineControl* r = m_pPlugIn->m_Controls.get (p);
		if (!r || r->uDataType > kDataTypeUnsigned)
			continue;
		const float c = static_cast<float> (r->dPreset[k]);
		const float f = (c - r->fMin) / (r->fMax - r->fMin);
		const TaperInfo taper {r->bLogTaper, r->bVoltOctaveTaper, r->fMin, r->fMax};
		commands[n++] = {EngineCommand::kSetNormalized, p, f};
		shown[p] = presetValueToNormalized (taper, c);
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
	if (!submitEngineWrites (commands, n))
	{
		// Refused whole: the selector goes back to the preset that is really loaded.
		EditControllerEx1::setParamNormalized (ParamId::kPresets, m_dLoadedPreset);
		return;
	}
	m_dLoadedPreset = normalized;
	for (uint32 p = 0; p < count; ++p)
		if (present[p])
			setParamFromController (p, shown[p]);
	setParamFromController (ParamId::kJoystickX, e * 0.5 + 0.5);
	setParamFromController (ParamId::kJoystickY, g * 0.5 + 0.5);
	if (componentHandler)
		componentHandler->restartComponent (kParamValuesChanged);
	syncLinkedControls ();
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
				performEdit (q, n);
				break;
			}
		}
		m_pPlugIn->releaseLinkedControls (list);
	}
}

bool Processor::submitEngineWrites (const EngineCommand* commands, uint32 count)
{
	if (!isActive ())
	{
		for (uint32 i = 0; i < count; ++i)
			applyEngineCommand (commands[i]);
		for (uint32 i = 0; i < count; ++i)
			refreshShadow (commands[i].kind == EngineCommand::kSetCooked ||
			                       commands[i].kind == EngineCommand::kSetNormalized
			                   ? commands[i].position
			                   : m_uControlCount);
		publishLatency ();
		return true;
	}
	// The audio thread drains the queue every block; give it a moment when a burst of loads
	// has filled it, and refuse the load whole if it is not running at all.
	bool queued = false;
	for (int waited = 0; waited < 200 && !(queued = m_Commands.pushGroup (commands, count));
	     ++waited)
		std::this_thread::sleep_for (std::chrono::milliseconds (1));
	if (!queued)
		return false;
	// What the engine will hold once the audio thread has taken the writes: a project saved in
	// between must already have it.
	for (uint32 i = 0; i < count; ++i)
	{
		const EngineCommand& c = commands[i];
		switch (c.kind)
		{
			case EngineCommand::kSetCooked:
			case EngineCommand::kSetNormalized:
				if (const CEngineControl* r = m_pPlugIn->m_Controls.get (c.position))
				{
					const float v =
					    CPlugIn::storedValue (*r, c.value, c.kind == EngineCommand::kSetNormalized);
					if (!std::isnan (v))
						m_pShadow[c.position].store (v, std::memory_order_relaxed);
				}
				break;
			case EngineCommand::kJoystickX: m_fShadowJoystickX.store (c.value); break;
			case EngineCommand::kJoystickY: m_fShadowJoystickY.store (c.value); break;
		}
	}
	return true;
}

void Processor::applyEngineCommand (const EngineCommand& command)
{
	// A state or a preset: every value jumps to another sound, not along a way.
	const int hint = m_pPlugIn->m_nOptions[kOptionRampFrames];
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

void Processor::refreshShadow (uint32 position)
{
	if (position < m_uControlCount)
	{
		m_pShadow[position].store (m_pPlugIn->getControlValue (position),
		                           std::memory_order_relaxed);
		return;
	}
	float x = 0, y = 0;
	m_pPlugIn->getJoystickXY (x, y);
	m_fShadowJoystickX.store (x, std::memory_order_relaxed);
	m_fShadowJoystickY.store (y, std::memory_order_relaxed);
}

// Units and the factory-preset list

int32 PLUGIN_API Processor::getUnitCount () { return static_cast<int32> (m_Units.size ()); }

tresult PLUGIN_API Processor::getUnitInfo (int32 unitIndex, UnitInfo& info)
{
	if (unitIndex < 0 || unitIndex >= getUnitCount ())
		return kResultFalse;
	info = m_Units[unitIndex]->getInfo ();
	return kResultOk;
}

int32 PLUGIN_API Processor::getProgramListCount ()
{
	return getParameterObject (ParamId::kPresets) ? 1 : 0;
}

tresult PLUGIN_API Processor::getProgramListInfo (int32 listIndex, ProgramListInfo& info)
{
	Parameter* presets = getParameterObject (ParamId::kPresets);
	if (!presets || listIndex != 0)
		return kResultFalse;
	info.id = ParamId::kPresets;
	UString (info.name, 128).fromAscii ("Presets");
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
	presets->toString (presets->toNormalized (programIndex), name);
	return kResultOk;
}

tresult PLUGIN_API Processor::getProgramInfo (ProgramListID, int32, Steinberg::Vst::CString,
                                              String128)
{
	return kResultFalse;
}

tresult PLUGIN_API Processor::hasProgramPitchNames (ProgramListID, int32) { return kResultFalse; }

tresult PLUGIN_API Processor::getProgramPitchName (ProgramListID, int32, int16, String128)
{
	return kResultFalse;
}

tresult PLUGIN_API Processor::selectUnit (UnitID id)
{
	m_nSelectedUnit = id;
	return kResultOk;
}

tresult PLUGIN_API Processor::getUnitByBus (MediaType, BusDirection, int32, int32, UnitID&)
{
	return kResultFalse;
}

tresult PLUGIN_API Processor::setUnitProgramData (int32, int32, IBStream*) { return kResultFalse; }

} // namespace Rave2RAV3

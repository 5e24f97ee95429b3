#pragma once
// The DSP side of the LV2 plug-in: one bridged effect whose ports are the table's parameters,
// the stereo audio and the latency, and whose state is the effect's own chunk.

#include "bridge/EffectBridge.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <memory>
#include <vector>

namespace Ferrowind::Lv2 {

class Lv2Plugin final : public Bridge::IHostHooks
{
public:
	// Instantiation class (main thread). Null when the host lacks URID mapping or the effect
	// cannot be made.
	static Lv2Plugin* create (Steinberg::IPluginFactory* factory, const Steinberg::TUID classId,
	                          double sampleRate, const LV2_Feature* const* features);

	// Audio class.
	void connect (uint32_t port, void* data);
	void run (uint32_t frames);
	// Instantiation class.
	void activate ();
	void deactivate ();
	LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
	LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

	Bridge::EffectBridge& bridge () { return *m_pBridge; }

	static const LV2_State_Interface kStateInterface;

private:
	Lv2Plugin () = default;
	// The port's value for the effect's value now; what `run` compares against.
	float currentPortValue (int32_t index) const;
	void takeControls ();
	void writeOutputs ();

	std::unique_ptr<Bridge::EffectBridge> m_pBridge;
	double m_dSampleRate = 48000;
	int32_t m_nMaxBlock = 4096;
	LV2_URID m_uStateKey = 0;
	LV2_URID m_uChunkType = 0;
	std::vector<float*> m_Ports;
	// Per parameter port: the value the effect was last given (or holds since a state load). A
	// port that differs from it is the host's new value; one that does not leaves the effect's.
	std::vector<float> m_Seen;
	std::vector<float> m_Silence; // stands in for an unconnected input
};

} // namespace Ferrowind::Lv2

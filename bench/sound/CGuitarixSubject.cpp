/*
 * Wraps guitarix's amplifier and cabinet LV2 plug-ins as one mono sound subject. Input is copied
 * into a buffer, the amplifier runs into an intermediate buffer that the cabinet reads, and the
 * cabinet's output is copied out. A control named as ours is looked up in a fixed table, scaled
 * from 0..1 onto the port's declared range and sent to the plug-in that owns that port. create
 * must wire and activate both plug-ins before set or process may be called. The buffers hold one
 * block, so process must never be given more frames than the block passed to create.
 */
#include "bench/sound/CGuitarixSubject.h"

#include "bench/peers/CLv2Host.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Ferrowind::Bench {

namespace {

constexpr const char* kGxAmp = "http://guitarix.sourceforge.net/plugins/gx_amp#GUITARIX";
constexpr const char* kGxCabinet = "http://guitarix.sourceforge.net/plugins/gx_cabinet#CABINET";

// One row of the control map; plugin selects which of the two plug-ins receives the value.
struct PortMap
{
	const char* control; // ours
	int plugin;          // 0 amplifier, 1 cabinet
	const char* symbol;
	// For Bypass min is 1 and max 0, so normalized 0 maps to 1 and normalized 1 maps to 0.
	float min, max;
	bool integer;
};

// Ranges as the plug-ins declare them. "Bypass" is inverted: guitarix processes at 1.
const PortMap kPorts[] = {
    {"Gain", 0, "Drive", 0.01f, 1.0f, false},          {"Bass", 0, "Bass", 0.0f, 1.0f, false},
    {"Mids", 0, "Middle", 0.0f, 1.0f, false},          {"Treble", 0, "Treble", 0.0f, 1.0f, false},
    {"Volume", 0, "MasterGain", -20.0f, 20.0f, false}, {"Trim", 0, "PreGain", -20.0f, 20.0f, false},
    {"GSModel", 0, "model", 0.0f, 18.0f, true},        {"TSModel", 0, "t_model", 0.0f, 26.0f, true},
    {"Cab", 1, "c_model", 0.0f, 18.0f, true},          {"Bypass", 0, "BYPASS", 1.0f, 0.0f, true},
};

// A linear search for the first row whose control matches; an unknown name gives nullptr.
const PortMap* portOf (const std::string& control)
{
	for (const auto& p : kPorts)
		if (control == p.control)
			return &p;
	return nullptr;
}

class CGuitarix : public Sound::CSoundSubject
{
public:
	static std::unique_ptr<CGuitarix> create (double rate, int block)
	{
		std::unique_ptr<CGuitarix> self (new CGuitarix (block));
		std::string error;
		// The cabinet is only created once the amplifier exists, so a failure of either leaves
		// m_pCabinet null and the single check below covers both.
		self->m_pAmp = CLv2Plugin::create (self->m_World, kGxAmp, rate, block, error);
		if (self->m_pAmp)
			self->m_pCabinet = CLv2Plugin::create (self->m_World, kGxCabinet, rate, block, error);
		if (!self->m_pCabinet)
			return nullptr;
		// The amplifier's output and the cabinet's input share m_Mid, which chains the two. The &&
		// stops at the first port that fails to connect.
		const bool wired = self->m_pAmp->connectAudio ("in", self->m_In.data ()) &&
		                   self->m_pAmp->connectAudio ("out", self->m_Mid.data ()) &&
		                   self->m_pCabinet->connectAudio ("in", self->m_Mid.data ()) &&
		                   self->m_pCabinet->connectAudio ("out", self->m_Out.data ());
		if (!wired || !self->m_pAmp->activate (error) || !self->m_pCabinet->activate (error))
			return nullptr;
		return self;
	}

	// The unnamed int argument is ignored, so a value always takes effect from the start of the
	// next run.
	bool set (const std::string& control, double normalized, int) override
	{
		const PortMap* p = portOf (control);
		if (!p)
			return false;
		// Linear scaling onto the declared range: Volume at 0.75 gives -20 + 0.75 * 40 = 10.
		// Integer ports are rounded, so GSModel at 0.52 gives 9.36 and then 9.
		float value = p->min + static_cast<float> (normalized) * (p->max - p->min);
		if (p->integer)
			value = std::round (value);
		return (p->plugin == 0 ? m_pAmp : m_pCabinet)->setControl (p->symbol, value);
	}

	void process (const float* in, float* out, int frames) override
	{
		const size_t bytes = sizeof (float) * static_cast<size_t> (frames);
		std::memcpy (m_In.data (), in, bytes);
		m_pAmp->run (static_cast<uint32_t> (frames));
		m_pCabinet->run (static_cast<uint32_t> (frames));
		std::memcpy (out, m_Out.data (), bytes);
		// The host's worker runs between blocks, as a host's worker thread would.
		m_pAmp->performWork ();
		m_pCabinet->performWork ();
	}

private:
	explicit CGuitarix (int block)
	: m_In (static_cast<size_t> (block)), m_Mid (m_In.size ()), m_Out (m_In.size ())
	{}

	// Members are destroyed in reverse order of declaration, so declaring the world first keeps it
	// alive until both plug-ins have been released.
	CLv2World m_World; // outlives the plug-ins
	std::unique_ptr<CLv2Plugin> m_pAmp;
	std::unique_ptr<CLv2Plugin> m_pCabinet;
	std::vector<float> m_In, m_Mid, m_Out;
};

} // namespace

Sound::SubjectFactory guitarixSubjects ()
{
	// Each call builds a fresh pair of plug-ins, and yields null when create fails.
	return [] (double rate, int block) -> std::unique_ptr<Sound::CSoundSubject> {
		return CGuitarix::create (rate, block);
	};
}

std::string guitarixPort (const std::string& control)
{
	const PortMap* p = portOf (control);
	if (!p)
		return {};
	// The prefix ends in a space, so the result reads like "gx_amp Drive".
	return std::string (p->plugin == 0 ? "gx_amp " : "gx_cabinet ") + p->symbol;
}

} // namespace Ferrowind::Bench

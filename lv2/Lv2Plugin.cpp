/*
 * Runs an effect bridge as an LV2 plug-in instance. create maps the URIDs it needs, reads the
 * host's largest block, sizes the port table and sets the bridge up before any state arrives. Each
 * run applies control ports that changed since last seen, processes audio in pieces no longer than
 * that block, then writes meters and latency. m_Seen holds the last value taken from each port, so
 * a port the host leaves alone never overrides a value set through state.
 */
#include "lv2/Lv2Plugin.h"

#include "lv2/Lv2Ports.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ferrowind::Lv2 {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Bridge::Role;

namespace {

// The host's feature list ends with a null entry; a null list yields no feature.
const void* feature (const LV2_Feature* const* features, const char* uri)
{
	for (; features && *features; ++features)
		if (std::strcmp ((*features)->URI, uri) == 0)
			return (*features)->data;
	return nullptr;
}

// The largest block the host promises, from its options; without one, runs are cut to this.
int32_t maxBlockFrom (const LV2_Options_Option* options, LV2_URID_Map* map)
{
	const LV2_URID maxKey = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
	const LV2_URID intType = map->map (map->handle, LV2_ATOM__Int);
	for (; options && options->key; ++options)
		if (options->key == maxKey && options->type == intType && options->value)
		{
			const int32_t frames = *static_cast<const int32_t*> (options->value);
			if (frames > 0)
				return frames;
		}
	// Used when the option is absent, not an Int, or not positive.
	return 4096;
}

} // namespace

Lv2Plugin* Lv2Plugin::create (IPluginFactory* factory, const TUID classId, double sampleRate,
                              const LV2_Feature* const* features)
{
	// The URID map is required; a sample rate that is not above zero, or NaN, is refused.
	auto* map = static_cast<LV2_URID_Map*> (const_cast<void*> (feature (features, LV2_URID__map)));
	if (!map || !(sampleRate > 0))
		return nullptr;
	std::unique_ptr<Lv2Plugin> self (new Lv2Plugin);
	self->m_pBridge =
	    Bridge::EffectBridge::create (factory, classId, kFirstParameterPort, self.get ());
	if (!self->m_pBridge)
		return nullptr;
	self->m_dSampleRate = sampleRate;
	self->m_nMaxBlock = maxBlockFrom (
	    static_cast<const LV2_Options_Option*> (feature (features, LV2_OPTIONS__options)), map);
	self->m_uStateKey = map->map (map->handle, stateKeyUri ().c_str ());
	self->m_uChunkType = map->map (map->handle, LV2_ATOM__Chunk);
	const auto& table = self->m_pBridge->table ();
	self->m_Ports.assign (kFirstParameterPort + table.portCount (), nullptr);
	// Starting each seen value at the parameter's current value means a port still holding that
	// value at the first run sets nothing.
	self->m_Seen.assign (self->m_Ports.size (), 0.0f);
	for (const Bridge::Parameter& p : table.all ())
		if (p.port >= 0)
			self->m_Seen[p.port] = self->currentPortValue (p.index);
	// Stands in for a missing left input; its length matches the longest piece run passes to
	// process.
	self->m_Silence.assign (static_cast<size_t> (self->m_nMaxBlock), 0.0f);
	// Set up now so that a state or preset arrives at a prepared effect.
	if (!self->m_pBridge->setup (sampleRate, self->m_nMaxBlock, 2, kRealtime))
		return nullptr;
	return self.release ();
}

// The controller's conversions read only its constant parameter objects: no allocation, no lock.
float Lv2Plugin::currentPortValue (int32_t index) const
{
	const Bridge::Parameter& p = m_pBridge->table ()[index];
	const double plain =
	    m_pBridge->controller ()->normalizedParamToPlain (p.id, m_pBridge->value (index));
	return static_cast<float> (portValue (p, plain));
}

// Port indexes past the table are ignored.
void Lv2Plugin::connect (uint32_t port, void* data)
{
	if (port < m_Ports.size ())
		m_Ports[port] = static_cast<float*> (data);
}

// The instantiation class's calls are the controller's turn to hear what `run` took.
void Lv2Plugin::activate ()
{
	m_pBridge->syncController ();
	m_pBridge->setup (m_dSampleRate, m_nMaxBlock, 2, kRealtime);
	m_pBridge->setActive (true);
}

void Lv2Plugin::deactivate ()
{
	m_pBridge->setActive (false);
	m_pBridge->syncController ();
}

void Lv2Plugin::takeControls ()
{
	const auto& table = m_pBridge->table ();
	for (uint32_t port = kFirstParameterPort; port < m_Ports.size (); ++port)
	{
		const float* data = m_Ports[port];
		// A null, unchanged or NaN port is skipped; a changed value is remembered before the
		// checks below, so it is not taken again next run.
		if (!data || *data == m_Seen[port] || std::isnan (*data))
			continue;
		m_Seen[port] = *data;
		const int32_t index = table.indexOfPort (static_cast<int32_t> (port));
		const Bridge::Parameter& p = table[index];
		// Outputs and values the effect already holds are not sent back: a port at 0.5 when the
		// parameter's port value is 0.5 changes nothing.
		if (!p.isInput () || *data == currentPortValue (index))
			continue;
		const double plain = portValue (p, *data);
		m_pBridge->setValueFromAudio (
		    index, m_pBridge->controller ()->plainParamToNormalized (p.id, plain));
	}
}

void Lv2Plugin::writeOutputs ()
{
	const auto& table = m_pBridge->table ();
	for (const Bridge::Parameter& p : table.all ())
		if (p.role == Role::Meter && m_Ports[p.port])
			*m_Ports[p.port] = currentPortValue (p.index);
	if (m_Ports[kLatencyPort])
		*m_Ports[kLatencyPort] = static_cast<float> (m_pBridge->latency ());
}

void Lv2Plugin::run (uint32_t frames)
{
	takeControls ();
	// Controls are taken even while inactive; without both outputs connected nothing is processed
	// and no outputs are written.
	if (!m_pBridge->active () || !m_Ports[kOutputLeft] || !m_Ports[kOutputRight])
		return;
	for (uint32_t done = 0; done < frames;)
	{
		// A run of 5000 frames with a 4096-frame block is processed as 4096 and then 904 frames.
		const auto n = std::min<uint32_t> (frames - done, static_cast<uint32_t> (m_nMaxBlock));
		const float* left = m_Ports[kInputLeft] ? m_Ports[kInputLeft] + done : m_Silence.data ();
		// A missing right input repeats the left, so a mono source feeds both channels.
		const float* right = m_Ports[kInputRight] ? m_Ports[kInputRight] + done : left;
		const float* in[2] = {left, right};
		float* out[2] = {m_Ports[kOutputLeft] + done, m_Ports[kOutputRight] + done};
		m_pBridge->process (in, out, static_cast<int32_t> (n));
		done += n;
	}
	writeOutputs ();
}

// State: the effect's chunk, whole. Saving may overlap `run`; the effect's state read allows it.
LV2_State_Status Lv2Plugin::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
	std::vector<char> chunk;
	// An empty chunk counts as a failure, so no empty state is stored.
	if (!m_pBridge->saveState (chunk) || chunk.empty ())
		return LV2_STATE_ERR_UNKNOWN;
	return store (handle, m_uStateKey, chunk.data (), chunk.size (), m_uChunkType,
	              LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
	size_t size = 0;
	uint32_t type = 0;
	uint32_t flags = 0;
	const void* data = retrieve (handle, m_uStateKey, &size, &type, &flags);
	if (!data)
		return LV2_STATE_ERR_NO_PROPERTY;
	m_pBridge->syncController ();
	if (type != m_uChunkType)
		return LV2_STATE_ERR_BAD_TYPE;
	if (!m_pBridge->loadState (data, size))
		return LV2_STATE_ERR_UNKNOWN;
	// The state wins over the ports as they are now; a port the host sets afterwards to another
	// value than the state's wins again.
	for (const Bridge::Parameter& p : m_pBridge->table ().all ())
		if (p.port >= 0)
			m_Seen[p.port] = m_Ports[p.port] ? *m_Ports[p.port] : currentPortValue (p.index);
	return LV2_STATE_SUCCESS;
}

// Both entries forward to the instance; the flags and features the host passes are not used.
const LV2_State_Interface Lv2Plugin::kStateInterface = {
    [] (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
        const LV2_Feature* const*) {
	    return static_cast<Lv2Plugin*> (instance)->save (store, handle);
    },
    [] (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
        uint32_t, const LV2_Feature* const*) {
	    return static_cast<Lv2Plugin*> (instance)->restore (retrieve, handle);
    }};

} // namespace Ferrowind::Lv2

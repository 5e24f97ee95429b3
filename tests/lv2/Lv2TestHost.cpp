/*
 * Runs the built LV2 plug-in through lilv the way a minimal host would. Lv2TestWorld loads the
 * bundle and the plug-in's related preset resources, finds the plug-in by its URI, and serves a
 * URID map and unmap from two in-memory tables. Each Lv2TestInstance holds a reference to the
 * world, which must stay at one address while instances use it. An instance connects audio ports
 * to buffers of the maximum block size and every other port to a float set to its default, copying
 * audio in and out around each run. State passes through the plug-in's state interface as a single
 * stored entry, and lilv restores presets into the instance before activation.
 */
#include "tests/lv2/Lv2TestHost.h"

#include "lv2/Lv2Ports.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ferrowind::Lv2::Test {

Lv2TestWorld::Lv2TestWorld (const std::string& bundle)
{
	m_pWorld = lilv_world_new ();
	lilv_world_load_specifications (m_pWorld);
	lilv_world_load_plugin_classes (m_pWorld);
	// lilv takes a bundle as a directory URI ending in a slash, so one is added when missing.
	const std::string path = bundle.back () == '/' ? bundle : bundle + "/";
	LilvNode* node = lilv_new_file_uri (m_pWorld, nullptr, path.c_str ());
	lilv_world_load_bundle (m_pWorld, node);
	lilv_node_free (node);
	LilvNode* pluginUri = uri (Lv2::pluginUri ().c_str ());
	m_pPlugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (m_pWorld), pluginUri);
	lilv_node_free (pluginUri);
	// Both callbacks carry this as their handle, so the world must not move while the map features
	// are in use.
	m_Map.handle = this;
	m_Map.map = [] (LV2_URID_Map_Handle h, const char* u) {
		return static_cast<Lv2TestWorld*> (h)->map (u);
	};
	m_Unmap.handle = this;
	m_Unmap.unmap = [] (LV2_URID_Unmap_Handle h, LV2_URID id) {
		return static_cast<Lv2TestWorld*> (h)->unmap (id);
	};
	// Presets live in resources of their own that are related to the plug-in. Loading them makes
	// their labels and values visible to presets() and to lilv_state_new_from_world.
	if (m_pPlugin)
	{
		LilvNode* preset = uri (LV2_PRESETS__Preset);
		LilvNodes* related = lilv_plugin_get_related (m_pPlugin, preset);
		LILV_FOREACH (nodes, i, related)
		lilv_world_load_resource (m_pWorld, lilv_nodes_get (related, i));
		lilv_nodes_free (related);
		lilv_node_free (preset);
	}
}

Lv2TestWorld::~Lv2TestWorld () { lilv_world_free (m_pWorld); }

LV2_URID Lv2TestWorld::map (const char* u)
{
	// IDs start at 1, leaving 0 as LV2's "no URID", and a repeated URI keeps its first ID. Mapping
	// a, b, then a again gives 1, 2, 1.
	auto [it, added] = m_Ids.emplace (u, static_cast<LV2_URID> (m_Uris.size () + 1));
	if (added)
		m_Uris.emplace_back (u);
	return it->second;
}

const char* Lv2TestWorld::unmap (LV2_URID id) const
{
	// 0 and IDs never handed out give nullptr.
	return id >= 1 && id <= m_Uris.size () ? m_Uris[id - 1].c_str () : nullptr;
}

std::map<std::string, std::string> Lv2TestWorld::presets () const
{
	std::map<std::string, std::string> out;
	LilvNode* preset = uri (LV2_PRESETS__Preset);
	// Presets are named by rdfs:label. A preset without a label is left out, and of two with the
	// same label, the one visited last stays.
	LilvNode* label = uri ("http://www.w3.org/2000/01/rdf-schema#label");
	LilvNodes* related = lilv_plugin_get_related (m_pPlugin, preset);
	LILV_FOREACH (nodes, i, related)
	{
		const LilvNode* node = lilv_nodes_get (related, i);
		LilvNodes* labels = lilv_world_find_nodes (m_pWorld, node, label, nullptr);
		if (labels && lilv_nodes_size (labels) > 0)
			out[lilv_node_as_string (lilv_nodes_get_first (labels))] = lilv_node_as_uri (node);
		lilv_nodes_free (labels);
	}
	lilv_nodes_free (related);
	lilv_node_free (label);
	lilv_node_free (preset);
	return out;
}

Lv2TestInstance::Lv2TestInstance (Lv2TestWorld& world, double rate, int maxBlock)
: m_World (world), m_nBlock (maxBlock)
{
	const LilvPlugin* plugin = world.plugin ();
	// With no plug-in or a failed instantiation, m_pInstance stays null and no port is connected.
	if (!plugin)
		return;
	// The URID map is the only feature offered to the plug-in.
	LV2_Feature mapFeature {LV2_URID__map, world.mapFeature ()};
	const LV2_Feature* features[] = {&mapFeature, nullptr};
	m_pInstance = lilv_plugin_instantiate (plugin, rate, features);
	if (!m_pInstance)
		return;
	// Null when the plug-in has no state interface, which makes save() report false.
	m_pState = static_cast<const LV2_State_Interface*> (
	    lilv_instance_get_extension_data (m_pInstance, LV2_STATE__interface));
	const uint32_t ports = lilv_plugin_get_num_ports (plugin);
	std::vector<float> minimum (ports), maximum (ports), defaults (ports);
	lilv_plugin_get_port_ranges_float (plugin, minimum.data (), maximum.data (), defaults.data ());
	// Both vectors are sized once here and never resized, since the plug-in holds pointers into
	// them.
	m_Controls.assign (ports, 0.0f);
	m_Audio.resize (ports);
	for (uint32_t i = 0; i < ports; ++i)
	{
		// Ports below the first parameter are audio, except the latency port, which is a control
		// float like the parameters.
		if (i < kFirstParameterPort && i != kLatencyPort)
		{
			m_Audio[i].assign (static_cast<size_t> (maxBlock), 0.0f);
			lilv_instance_connect_port (m_pInstance, i, m_Audio[i].data ());
			continue;
		}
		// A port without a default starts at 0.
		m_Controls[i] = std::isnan (defaults[i]) ? 0.0f : defaults[i];
		lilv_instance_connect_port (m_pInstance, i, &m_Controls[i]);
	}
}

Lv2TestInstance::~Lv2TestInstance ()
{
	if (!m_pInstance)
		return;
	lilv_instance_deactivate (m_pInstance);
	lilv_instance_free (m_pInstance);
}

int Lv2TestInstance::port (const std::string& symbol) const
{
	LilvNode* node = lilv_new_string (m_World.world (), symbol.c_str ());
	const LilvPort* p = lilv_plugin_get_port_by_symbol (m_World.plugin (), node);
	lilv_node_free (node);
	// Returns -1 when the symbol names no port.
	return p ? static_cast<int> (lilv_port_get_index (m_World.plugin (), p)) : -1;
}

void Lv2TestInstance::activate () { lilv_instance_activate (m_pInstance); }

void Lv2TestInstance::run (const float* left, const float* right, float* outLeft, float* outRight,
                           int frames)
{
	// frames must not exceed the maximum block given at construction, which is the size of each
	// audio buffer.
	std::copy (left, left + frames, m_Audio[kInputLeft].begin ());
	std::copy (right, right + frames, m_Audio[kInputRight].begin ());
	lilv_instance_run (m_pInstance, static_cast<uint32_t> (frames));
	std::copy (m_Audio[kOutputLeft].begin (), m_Audio[kOutputLeft].begin () + frames, outLeft);
	std::copy (m_Audio[kOutputRight].begin (), m_Audio[kOutputRight].begin () + frames, outRight);
}

bool Lv2TestInstance::save (std::vector<char>& chunk, LV2_URID& key, LV2_URID& type)
{
	if (!m_pState)
		return false;
	// Stored keeps a single entry, and each store call overwrites it, so only the last value the
	// plug-in stores comes back.
	m_Stored = {};
	const auto store = [] (LV2_State_Handle h, uint32_t k, const void* value, size_t size,
	                       uint32_t t, uint32_t) {
		auto* stored = static_cast<Stored*> (h);
		stored->key = k;
		stored->type = t;
		stored->copy.assign (static_cast<const char*> (value),
		                     static_cast<const char*> (value) + size);
		return LV2_STATE_SUCCESS;
	};
	const LV2_State_Status status = m_pState->save (lilv_instance_get_handle (m_pInstance), store,
	                                                &m_Stored, LV2_STATE_IS_POD, nullptr);
	chunk = m_Stored.copy;
	key = m_Stored.key;
	type = m_Stored.type;
	// chunk, key and type are filled even on failure; only the returned flag tells success apart.
	return status == LV2_STATE_SUCCESS;
}

LV2_State_Status Lv2TestInstance::restore (const void* data, size_t size, LV2_URID key,
                                           LV2_URID type)
{
	// The data is referenced, not copied, so it must stay valid until restore returns.
	m_Stored = {key, type, data, size, {}};
	const auto retrieve = [] (LV2_State_Handle h, uint32_t k, size_t* size, uint32_t* t,
	                          uint32_t* flags) -> const void* {
		auto* stored = static_cast<Stored*> (h);
		// Any key other than the one passed in reads as missing.
		if (k != stored->key)
			return nullptr;
		*size = stored->size;
		*t = stored->type;
		*flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
		return stored->data;
	};
	return m_pState->restore (lilv_instance_get_handle (m_pInstance), retrieve, &m_Stored,
	                          LV2_STATE_IS_POD, nullptr);
}

bool Lv2TestInstance::applyPreset (const std::string& uri)
{
	LilvNode* node = m_World.uri (uri.c_str ());
	// Builds the preset from the loaded world data. An unknown URI gives null, and this returns
	// false.
	LilvState* state = lilv_state_new_from_world (m_World.world (), m_World.mapFeature (), node);
	lilv_node_free (node);
	if (!state)
		return false;
	const auto setValue = [] (const char* symbol, void* self, const void* value, uint32_t size,
	                          uint32_t) {
		auto* me = static_cast<Lv2TestInstance*> (self);
		const int p = me->port (symbol);
		// Only 4-byte values for known symbols are written, into the connected control floats, so
		// they reach the plug-in on its next run.
		if (p >= 0 && size == sizeof (float))
			std::memcpy (&me->m_Controls[static_cast<size_t> (p)], value, sizeof (float));
	};
	LV2_Feature mapFeature {LV2_URID__map, m_World.mapFeature ()};
	const LV2_Feature* features[] = {&mapFeature, nullptr};
	// lilv also hands the preset's state to the instance. The result of this call is not checked,
	// so true means only that the preset was found.
	lilv_state_restore (state, m_pInstance, setValue, this, 0, features);
	lilv_state_free (state);
	return true;
}

} // namespace Ferrowind::Lv2::Test

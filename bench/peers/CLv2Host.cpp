/*
 * Hosts LV2 plug-ins offline on lilv. CLv2World owns the lilv world, interns URIs into URIDs, and
 * exposes the map, unmap and log features. CLv2Plugin looks its plug-in up in that world,
 * classifies and pre-connects the ports, builds options and features that point at its own
 * members, and instantiates. A caller then connects the audio ports, may set controls or restore
 * state, activates, and calls run once per block. Work the plug-in schedules during run or restore
 * is queued and executed by performWork on the caller's thread. The world must outlive every
 * plug-in made from it, since each plug-in keeps a reference to it and to its feature structs.
 */
#include "bench/peers/CLv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Ferrowind::Bench {

namespace {

// Bytes per atom port buffer. The buffers are stored as uint64_t elements, 8192 / 8 = 1024 of
// them, which keeps each buffer 8-byte aligned for atoms.
constexpr size_t kAtomCapacity = 8192;

// Errors and warnings reach stderr; the notes and traces plug-ins chatter with do not.
int logVPrintf (LV2_Log_Handle handle, LV2_URID type, const char* format, va_list args)
{
	// Comparing against mapped IDs works because map returns the same URID for the same URI. The
	// first call also interns both log types.
	auto* world = static_cast<CLv2World*> (handle);
	if (type != world->map (LV2_LOG__Error) && type != world->map (LV2_LOG__Warning))
		return 0;
	return std::vfprintf (stderr, format, args);
}

// Variadic entry point that forwards to logVPrintf, so both log callbacks filter the same way.
int logPrintf (LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
{
	va_list args;
	va_start (args, format);
	const int written = logVPrintf (handle, type, format, args);
	va_end (args);
	return written;
}

// Paths pass through unchanged: the benchmark only hands in absolute ones.
char* keepPath (LV2_State_Map_Path_Handle, const char* path) { return ::strdup (path); }
// Releases the strings keepPath returns; they come from strdup and so from malloc.
void freePath (LV2_State_Free_Path_Handle, char* path) { std::free (path); }

} // namespace

CLv2World::CLv2World ()
{
	// Every installed bundle is loaded at construction, so findPlugin sees all installed plug-ins.
	// A bundle in a build folder needs loadBundle.
	m_pWorld = lilv_world_new ();
	lilv_world_load_all (m_pWorld);
	// These port-class nodes live as long as the world and are used by CLv2Plugin::create to
	// classify ports.
	audioPort = lilv_new_uri (m_pWorld, LV2_CORE__AudioPort);
	controlPort = lilv_new_uri (m_pWorld, LV2_CORE__ControlPort);
	atomPort = lilv_new_uri (m_pWorld, LV2_ATOM__AtomPort);
	inputPort = lilv_new_uri (m_pWorld, LV2_CORE__InputPort);
	reportsLatency = lilv_new_uri (m_pWorld, LV2_CORE__reportsLatency);

	// Captureless lambdas convert to the C function pointers LV2 expects. The handle is this,
	// which is why the world cannot be copied.
	m_Map.handle = this;
	m_Map.map = [] (LV2_URID_Map_Handle handle, const char* uri) {
		return static_cast<CLv2World*> (handle)->map (uri);
	};
	m_Unmap.handle = this;
	m_Unmap.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID id) -> const char* {
		auto* self = static_cast<CLv2World*> (handle);
		// URIDs start at 1, so id maps to m_Uris[id - 1]; 0, or an id never issued, yields
		// nullptr. The deque leaves earlier strings in place as more are appended, so returned
		// pointers stay valid.
		return id >= 1 && id <= self->m_Uris.size () ? self->m_Uris[id - 1].c_str () : nullptr;
	};
	m_Log.handle = this;
	m_Log.printf = logPrintf;
	m_Log.vprintf = logVPrintf;
}

CLv2World::~CLv2World ()
{
	// The nodes are freed before the world that made them.
	for (LilvNode* node : {audioPort, controlPort, atomPort, inputPort, reportsLatency})
		lilv_node_free (node);
	lilv_world_free (m_pWorld);
}

// Returns a plugin owned by the world, or nullptr when no loaded bundle declares the URI. The
// temporary node is freed either way.
const LilvPlugin* CLv2World::findPlugin (const std::string& uri) const
{
	LilvNode* node = lilv_new_uri (m_pWorld, uri.c_str ());
	const LilvPlugin* plugin =
	    lilv_plugins_get_by_uri (lilv_world_get_all_plugins (m_pWorld), node);
	lilv_node_free (node);
	return plugin;
}

void CLv2World::loadBundle (const std::string& folder)
{
	// The trailing slash makes the file URI name a directory, which is the form a bundle URI
	// takes.
	LilvNode* node = lilv_new_file_uri (m_pWorld, nullptr, (folder + "/").c_str ());
	lilv_world_load_bundle (m_pWorld, node);
	lilv_node_free (node);
}

// Interns a URI. A repeated URI returns its first id; a new one is appended and gets the new count
// as its id. So the first URI is 1, the second 2, and 0 is never issued.
LV2_URID CLv2World::map (const char* uri)
{
	const auto found = m_Ids.find (uri);
	if (found != m_Ids.end ())
		return found->second;
	m_Uris.emplace_back (uri);
	const auto id = static_cast<LV2_URID> (m_Uris.size ());
	m_Ids.emplace (uri, id);
	return id;
}

// Looks the plug-in up, sizes the per-port tables and classifies each port. It then instantiates
// with the features and connects the control and atom ports to its own storage; audio ports are
// left for connectAudio. On either failure, error is set and nullptr returned, and the partly
// built object is destroyed without an instance.
std::unique_ptr<CLv2Plugin> CLv2Plugin::create (CLv2World& world, const std::string& uri,
                                                double sampleRate, int maxBlock, std::string& error)
{
	const LilvPlugin* plugin = world.findPlugin (uri);
	if (!plugin)
	{
		error = "LV2 plug-in not installed: " + uri;
		return nullptr;
	}
	std::unique_ptr<CLv2Plugin> self (new CLv2Plugin (world));
	self->m_Uri = uri;
	self->m_pPlugin = plugin;

	const uint32_t ports = lilv_plugin_get_num_ports (plugin);
	// lilv fills NaN where a port declares no default, minimum or maximum.
	std::vector<float> defaults (ports), minimums (ports), maximums (ports);
	lilv_plugin_get_port_ranges_float (plugin, minimums.data (), maximums.data (),
	                                   defaults.data ());
	// These vectors are sized once here and never resized afterwards. The pointers into m_Controls
	// and m_AtomBuffers handed to the plug-in therefore stay valid.
	self->m_Kinds.assign (ports, PortKind::Other);
	self->m_Symbols.resize (ports);
	self->m_Controls.assign (ports, 0.0f);
	self->m_Connected.assign (ports, false);
	self->m_AtomBuffers.resize (ports);
	for (uint32_t i = 0; i < ports; ++i)
	{
		const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
		self->m_Symbols[i] = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
		const bool input = lilv_port_is_a (plugin, port, world.inputPort);
		if (lilv_port_is_a (plugin, port, world.audioPort))
			self->m_Kinds[i] = input ? PortKind::AudioIn : PortKind::AudioOut;
		else if (lilv_port_is_a (plugin, port, world.controlPort))
		{
			self->m_Kinds[i] = input ? PortKind::ControlIn : PortKind::ControlOut;
			// A control starts at its default, else its minimum, else 0. For example, a port with
			// no default and a minimum of -12 starts at -12.
			const float value = !std::isnan (defaults[i])   ? defaults[i]
			                    : !std::isnan (minimums[i]) ? minimums[i]
			                                                : 0.0f;
			self->m_Controls[i] = value;
			// Only a control output with the reportsLatency property counts. If several have it,
			// the last one wins.
			if (!input && lilv_port_has_property (plugin, port, world.reportsLatency))
				self->m_nLatencyPort = static_cast<int> (i);
		}
		else if (lilv_port_is_a (plugin, port, world.atomPort))
		{
			self->m_Kinds[i] = input ? PortKind::AtomIn : PortKind::AtomOut;
			(input ? self->m_AtomInputs : self->m_AtomOutputs).push_back (i);
			self->m_AtomBuffers[i].assign (kAtomCapacity / sizeof (uint64_t), 0);
		}
	}

	self->m_uSequenceType = world.map (LV2_ATOM__Sequence);
	self->m_uChunkType = world.map (LV2_ATOM__Chunk);
	self->m_nMaxBlock = maxBlock;
	self->m_fSampleRate = static_cast<float> (sampleRate);
	const LV2_URID intType = world.map (LV2_ATOM__Int);
	const LV2_URID floatType = world.map (LV2_ATOM__Float);
	// The options point at members of this heap-allocated object, which never moves, so the
	// plug-in may read them at any time. The nominal length equals the maximum, the minimum is 1,
	// and the all-zero entry ends the array.
	self->m_Options = {
	    {LV2_OPTIONS_INSTANCE, 0, world.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t),
	     intType, &self->m_nMinBlock},
	    {LV2_OPTIONS_INSTANCE, 0, world.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
	     intType, &self->m_nMaxBlock},
	    {LV2_OPTIONS_INSTANCE, 0, world.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t),
	     intType, &self->m_nMaxBlock},
	    {LV2_OPTIONS_INSTANCE, 0, world.map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType,
	     &self->m_fSampleRate},
	    {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
	};
	// schedule_work queues onto this object's m_Work.
	self->m_Schedule.handle = self.get ();
	self->m_Schedule.schedule_work = scheduleWork;
	self->m_FeatureStore = {
	    {LV2_URID__map, world.mapFeature ()},      {LV2_URID__unmap, world.unmapFeature ()},
	    {LV2_LOG__log, world.logFeature ()},       {LV2_OPTIONS__options, self->m_Options.data ()},
	    {LV2_WORKER__schedule, &self->m_Schedule}, {LV2_BUF_SIZE__boundedBlockLength, nullptr},
	};
	// m_FeatureStore is not changed after this point, so the pointers taken here stay valid. The
	// trailing nullptr ends the feature list.
	for (const LV2_Feature& feature : self->m_FeatureStore)
		self->m_Features.push_back (&feature);
	self->m_Features.push_back (nullptr);

	self->m_pInstance = lilv_plugin_instantiate (plugin, sampleRate, self->m_Features.data ());
	if (!self->m_pInstance)
	{
		error = "LV2 plug-in failed to instantiate: " + uri;
		return nullptr;
	}
	// Null when the plug-in offers no worker interface; run and performWork check for that.
	self->m_pWorker = static_cast<const LV2_Worker_Interface*> (
	    lilv_instance_get_extension_data (self->m_pInstance, LV2_WORKER__interface));
	for (uint32_t i = 0; i < ports; ++i)
	{
		switch (self->m_Kinds[i])
		{
			case PortKind::ControlIn:
			case PortKind::ControlOut:
				lilv_instance_connect_port (self->m_pInstance, i, &self->m_Controls[i]);
				self->m_Connected[i] = true;
				break;
			case PortKind::AtomIn:
			case PortKind::AtomOut:
				lilv_instance_connect_port (self->m_pInstance, i, self->m_AtomBuffers[i].data ());
				self->m_Connected[i] = true;
				break;
			default: break;
		}
	}
	return self;
}

// An object whose instantiation failed holds no instance and frees nothing. An active instance is
// deactivated before it is freed.
CLv2Plugin::~CLv2Plugin ()
{
	if (!m_pInstance)
		return;
	if (m_bActive)
		lilv_instance_deactivate (m_pInstance);
	lilv_instance_free (m_pInstance);
}

// Linear search by symbol; returns -1 when nothing matches.
int CLv2Plugin::portIndex (const std::string& symbol) const
{
	for (size_t i = 0; i < m_Symbols.size (); ++i)
		if (m_Symbols[i] == symbol)
			return static_cast<int> (i);
	return -1;
}

// Returns false and connects nothing for an unknown symbol or a non-audio port. A port may be
// connected again; the last buffer given wins.
bool CLv2Plugin::connectAudio (const std::string& symbol, float* data)
{
	const int index = portIndex (symbol);
	if (index < 0 || (m_Kinds[static_cast<size_t> (index)] != PortKind::AudioIn &&
	                  m_Kinds[static_cast<size_t> (index)] != PortKind::AudioOut))
		return false;
	lilv_instance_connect_port (m_pInstance, static_cast<uint32_t> (index), data);
	m_Connected[static_cast<size_t> (index)] = true;
	return true;
}

// The port already points at m_Controls, so the new value is read at the next run. Outputs and
// non-control ports are refused.
bool CLv2Plugin::setControl (const std::string& symbol, float value)
{
	const int index = portIndex (symbol);
	if (index < 0 || m_Kinds[static_cast<size_t> (index)] != PortKind::ControlIn)
		return false;
	m_Controls[static_cast<size_t> (index)] = value;
	return true;
}

std::vector<std::pair<std::string, float>> CLv2Plugin::controlInputs () const
{
	std::vector<std::pair<std::string, float>> controls;
	for (size_t i = 0; i < m_Kinds.size (); ++i)
		if (m_Kinds[i] == PortKind::ControlIn)
			controls.emplace_back (m_Symbols[i], m_Controls[i]);
	return controls;
}

// Reads the latency output as of the last run. Before any run it holds the initial value create
// gave the port.
float CLv2Plugin::latency () const
{
	return m_nLatencyPort < 0 ? 0.0f : m_Controls[static_cast<size_t> (m_nLatencyPort)];
}

// Maps each value's key and type to URIDs, points m_Restoring at the caller's bytes, and calls the
// plug-in's restore with retrieve as the lookup. The features exist only for this call.
// m_Restoring is cleared as soon as restore returns, so the pointers into values never outlive it.
// On success, any work the plug-in scheduled is run at once.
bool CLv2Plugin::restore (const std::vector<StateValue>& values, std::string& error)
{
	const auto* state = static_cast<const LV2_State_Interface*> (
	    lilv_instance_get_extension_data (m_pInstance, LV2_STATE__interface));
	if (!state || !state->restore)
	{
		error = m_Uri + " has no state interface";
		return false;
	}
	m_Restoring.clear ();
	for (const StateValue& v : values)
		m_Restoring.push_back (
		    {m_World.map (v.key.c_str ()), m_World.map (v.type.c_str ()), &v.value});

	// Both path mappings hand the path back unchanged.
	LV2_State_Map_Path mapPath {nullptr, keepPath, keepPath};
	LV2_State_Free_Path freePathFeature {nullptr, freePath};
	const LV2_Feature mapFeature {LV2_STATE__mapPath, &mapPath};
	const LV2_Feature freeFeature {LV2_STATE__freePath, &freePathFeature};
	const LV2_Feature scheduleFeature {LV2_WORKER__schedule, &m_Schedule};
	const LV2_Feature* features[] = {&mapFeature, &freeFeature, &scheduleFeature, nullptr};
	const LV2_State_Status status =
	    state->restore (lilv_instance_get_handle (m_pInstance), retrieve, this,
	                    LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
	m_Restoring.clear ();
	if (status != LV2_STATE_SUCCESS)
	{
		error = m_Uri + " refused its state (status " + std::to_string (status) + ")";
		return false;
	}
	performWork ();
	return true;
}

// Returns the first value whose key matches, together with its size, type and flags. nullptr tells
// the plug-in the key is absent.
const void* CLv2Plugin::retrieve (LV2_State_Handle handle, uint32_t key, size_t* size,
                                  uint32_t* type, uint32_t* flags)
{
	const auto* self = static_cast<const CLv2Plugin*> (handle);
	for (const MappedValue& v : self->m_Restoring)
	{
		if (v.key != key)
			continue;
		*size = v.value->size ();
		*type = v.type;
		*flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
		return v.value->data ();
	}
	return nullptr;
}

// Refuses to activate while any audio port lacks a buffer, naming the first such port; nothing is
// activated in that case.
bool CLv2Plugin::activate (std::string& error)
{
	for (size_t i = 0; i < m_Kinds.size (); ++i)
	{
		if ((m_Kinds[i] == PortKind::AudioIn || m_Kinds[i] == PortKind::AudioOut) &&
		    !m_Connected[i])
		{
			error = m_Uri + ": audio port " + m_Symbols[i] + " left unconnected";
			return false;
		}
	}
	lilv_instance_activate (m_pInstance);
	m_bActive = true;
	return true;
}

// Before each block, every atom input is reset to an empty sequence (only the body header
// counted). Every atom output is offered its whole capacity as a chunk, here 8192 - 8 = 8184
// bytes, for the plug-in to write into. After the run, the worker's end_run is called if the
// plug-in provides one.
void CLv2Plugin::run (uint32_t frames)
{
	for (const size_t i : m_AtomInputs)
	{
		auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (m_AtomBuffers[i].data ());
		sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
		sequence->atom.type = m_uSequenceType;
		sequence->body = {0, 0};
	}
	for (const size_t i : m_AtomOutputs)
	{
		auto* atom = reinterpret_cast<LV2_Atom*> (m_AtomBuffers[i].data ());
		atom->size = kAtomCapacity - sizeof (LV2_Atom);
		atom->type = m_uChunkType;
	}
	lilv_instance_run (m_pInstance, frames);
	if (m_pWorker && m_pWorker->end_run)
		m_pWorker->end_run (lilv_instance_get_handle (m_pInstance));
}

// Without a worker interface, queued items are discarded and their count is returned. Otherwise
// each pass runs every queued work item, whose replies land in m_Responses through respond, then
// delivers those responses, which may schedule more work. At most 64 passes are made.
int CLv2Plugin::performWork ()
{
	if (!m_pWorker)
	{
		const int dropped = static_cast<int> (m_Work.size ());
		m_Work.clear ();
		return dropped;
	}
	int performed = 0;
	// A response may schedule more work (a freed engine, a queued file); bounded all the same.
	for (int pass = 0; pass < 64 && (!m_Work.empty () || !m_Responses.empty ()); ++pass)
	{
		while (!m_Work.empty ())
		{
			// The item is moved out and popped before the call, so work queued during the call
			// cannot disturb it.
			const std::vector<char> item = std::move (m_Work.front ());
			m_Work.pop_front ();
			m_pWorker->work (lilv_instance_get_handle (m_pInstance), respond, this,
			                 static_cast<uint32_t> (item.size ()), item.data ());
			++performed;
		}
		while (!m_Responses.empty ())
		{
			const std::vector<char> item = std::move (m_Responses.front ());
			m_Responses.pop_front ();
			if (m_pWorker->work_response)
				m_pWorker->work_response (lilv_instance_get_handle (m_pInstance),
				                          static_cast<uint32_t> (item.size ()), item.data ());
		}
	}
	return performed;
}

// Copies the bytes, so the queued item does not depend on the plug-in's buffer, and always reports
// success.
LV2_Worker_Status CLv2Plugin::scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size,
                                            const void* data)
{
	const auto* bytes = static_cast<const char*> (data);
	static_cast<CLv2Plugin*> (handle)->m_Work.emplace_back (bytes, bytes + size);
	return LV2_WORKER_SUCCESS;
}

// Queues responses the same way; performWork hands them back after each round of work.
LV2_Worker_Status CLv2Plugin::respond (LV2_Worker_Respond_Handle handle, uint32_t size,
                                       const void* data)
{
	const auto* bytes = static_cast<const char*> (data);
	static_cast<CLv2Plugin*> (handle)->m_Responses.emplace_back (bytes, bytes + size);
	return LV2_WORKER_SUCCESS;
}

} // namespace Ferrowind::Bench

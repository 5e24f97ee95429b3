/*
 * Test fixture that loads the built bundle binary through the C test host, takes its CLAP plugin
 * factory and creates one initialized instance per test. It also gives helpers for parameters,
 * activation, threads, state streams and events. create records every instance and
 * activate/deactivate record each one's state, so TearDown deactivates only active instances,
 * destroys all of them, then checks the host's thread violations and unloads it. Helpers passed a
 * null instance act on `plugin`. Vst3Amp opens the same bundle through the VST 3 hosting classes
 * for side-by-side comparison.
 */
#pragma once
// The built module through its CLAP entry, loaded by the C test host, beside the same module
// through its VST 3 factory.

#include "tests/clap/ClapTestHost.h"

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Ferrowind::Clap::Test {

inline const char* kPluginId = "com.kestrune.ferrowindv0030";

// The same effect through the VST 3 factory.
struct Vst3Amp
{
	Vst3Amp ()
	{
		std::string error;
		module = Host::PluginModule::load (FERROWIND_BUNDLE_PATH, error);
		// The instance is only created once the module has loaded. error holds the message from
		// whichever step failed, and the failure is only recorded because a constructor cannot use
		// ASSERT.
		if (module)
			plug = Host::PlugInstance::create (module->factory (), error);
		EXPECT_TRUE (plug) << error;
	}
	~Vst3Amp ()
	{
		// The instance comes from the module's factory, so it is released before the module.
		plug.reset ();
		module.reset ();
	}
	std::unique_ptr<Host::PluginModule> module;
	std::unique_ptr<Host::PlugInstance> plug;
};

class ClapFixture : public ::testing::Test
{
protected:
	void SetUp () override
	{
		clap_test_host_init (&host);
		// A failing ASSERT here ends the test before it runs, and TearDown still unloads the host.
		ASSERT_TRUE (clap_test_host_load (&host, FERROWIND_BUNDLE_BINARY));
		factory = static_cast<const clap_plugin_factory_t*> (
		    clap_test_host_factory (&host, CLAP_PLUGIN_FACTORY_ID));
		ASSERT_NE (factory, nullptr);
		plugin = create ();
		ASSERT_NE (plugin, nullptr);
	}
	void TearDown () override
	{
		// Instances never activated read false from the map's default, so only active ones see
		// deactivate before destroy.
		for (const clap_plugin_t* p : m_Created)
		{
			if (m_Active[p])
				p->deactivate (p);
			p->destroy (p);
		}
		m_Created.clear ();
		// Checked after all instances are destroyed, so calls made during teardown are counted
		// too.
		EXPECT_EQ (host.thread_violations, 0) << host.last_violation;
		clap_test_host_unload (&host);
	}

	// A new, initialized instance, destroyed at the end of the test.
	const clap_plugin_t* create ()
	{
		const clap_plugin_t* p = factory->create_plugin (factory, &host.host, kPluginId);
		// An instance whose init fails is not recorded, so TearDown never touches it.
		if (!p || !p->init (p))
			return nullptr;
		m_Created.push_back (p);
		return p;
	}
	template <class T>
	const T* ext (const char* id, const clap_plugin_t* p = nullptr)
	{
		p = p ? p : plugin;
		return static_cast<const T*> (p->get_extension (p, id));
	}
	const clap_plugin_params_t* params (const clap_plugin_t* p = nullptr)
	{
		return ext<clap_plugin_params_t> (CLAP_EXT_PARAMS, p);
	}
	// The ID of the parameter named `name`; CLAP_INVALID_ID when none.
	clap_id id (const std::string& name, const clap_plugin_t* p = nullptr)
	{
		p = p ? p : plugin;
		// Linear scan by display name. With duplicate names the first one wins.
		for (uint32_t i = 0; i < params (p)->count (p); ++i)
		{
			clap_param_info_t info {};
			if (params (p)->get_info (p, i, &info) && name == info.name)
				return info.id;
		}
		return CLAP_INVALID_ID;
	}
	double value (clap_id param, const clap_plugin_t* p = nullptr)
	{
		p = p ? p : plugin;
		// The -1 stays when get_value fails, and the EXPECT records that failure.
		double v = -1;
		EXPECT_TRUE (params (p)->get_value (p, param, &v)) << param;
		return v;
	}
	std::string text (clap_id param, const clap_plugin_t* p = nullptr)
	{
		p = p ? p : plugin;
		// Zeroed, so the result is an empty string if value_to_text writes nothing; its return
		// value is not checked.
		char buffer[256] = {};
		params (p)->value_to_text (p, param, value (param, p), buffer, sizeof buffer);
		return buffer;
	}
	bool activate (double rate, uint32_t maxFrames, const clap_plugin_t* p = nullptr)
	{
		p = p ? p : plugin;
		// Minimum frame count 1, maximum maxFrames.
		const bool ok = p->activate (p, rate, 1, maxFrames);
		// Recorded even on failure so TearDown does not deactivate an instance that never
		// activated.
		m_Active[p] = ok;
		return ok;
	}
	void deactivate (const clap_plugin_t* p = nullptr)
	{
		p = p ? p : plugin;
		p->deactivate (p);
		m_Active[p] = false;
	}
	// Runs `work` on a thread the host names its audio thread.
	void onAudioThread (const std::function<void ()>& work)
	{
		// work is captured by reference; the join before returning keeps it alive for the thread.
		std::thread audio ([&] {
			clap_test_host_enter_audio (&host);
			work ();
		});
		audio.join ();
		// Cleared once the thread has ended, so a later onAudioThread call starts with no audio
		// thread known to the host.
		host.have_audio_thread = false;
	}
	void onOtherThread (const std::function<void ()>& work) { std::thread (work).join (); }

	// The state through a stream that takes `step` bytes per call.
	std::vector<char> save (const clap_plugin_t* p = nullptr, size_t step = 7)
	{
		p = p ? p : plugin;
		clap_test_stream_t stream;
		// A small, odd step forces the plugin to cope with partial reads and writes. save defaults
		// to 7 bytes per call and load to 5.
		clap_test_stream_init (&stream, step);
		const auto* state = ext<clap_plugin_state_t> (CLAP_EXT_STATE, p);
		std::vector<char> chunk;
		// A failed save yields an empty chunk.
		if (state->save (p, &stream.output))
			chunk.assign (stream.data, stream.data + stream.size);
		clap_test_stream_free (&stream);
		return chunk;
	}
	bool load (const std::vector<char>& chunk, const clap_plugin_t* p = nullptr, size_t step = 5,
	           long failAt = -1)
	{
		p = p ? p : plugin;
		clap_test_stream_t stream;
		clap_test_stream_init (&stream, step);
		clap_test_stream_set (&stream, chunk.data (), chunk.size ());
		// -1 by default; any other value is handed to the test stream as its fail_at so a load can
		// be made to fail mid-stream.
		stream.fail_at = failAt;
		const bool ok = ext<clap_plugin_state_t> (CLAP_EXT_STATE, p)->load (p, &stream.input);
		clap_test_stream_free (&stream);
		return ok;
	}

	static clap_event_param_value_t paramEvent (clap_id param, double v, uint32_t time = 0)
	{
		clap_event_param_value_t e {};
		// Size, sample time, core event space, type, and no flags.
		e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
		e.param_id = param;
		// -1 in note, port, channel and key makes the value apply to the whole parameter, not one
		// note.
		e.note_id = -1;
		e.port_index = -1;
		e.channel = -1;
		e.key = -1;
		e.value = v;
		return e;
	}

	clap_test_host_t host {};
	const clap_plugin_factory_t* factory = nullptr;
	const clap_plugin_t* plugin = nullptr;

private:
	std::vector<const clap_plugin_t*> m_Created;
	std::map<const clap_plugin_t*, bool> m_Active;
};

} // namespace Ferrowind::Clap::Test

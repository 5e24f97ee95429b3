#pragma once
// A minimal offline LV2 host on lilv: URID mapping, options, a worker run from the host's own
// thread between blocks, a log, and state restore from values handed in. Enough for the peers the
// benchmark times, not a general host.

#include <lilv/lilv.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ferrowind::Bench {

class CLv2World
{
public:
	CLv2World ();
	~CLv2World ();
	CLv2World (const CLv2World&) = delete;
	CLv2World& operator= (const CLv2World&) = delete;

	const LilvPlugin* findPlugin (const std::string& uri) const;
	// A bundle that is on no LV2 path (a build folder's), with its presets.
	void loadBundle (const std::string& folder);
	LV2_URID map (const char* uri);

	LilvWorld* world () const { return m_pWorld; }
	LV2_URID_Map* mapFeature () { return &m_Map; }
	LV2_URID_Unmap* unmapFeature () { return &m_Unmap; }
	LV2_Log_Log* logFeature () { return &m_Log; }

	LilvNode* audioPort = nullptr;
	LilvNode* controlPort = nullptr;
	LilvNode* atomPort = nullptr;
	LilvNode* inputPort = nullptr;
	LilvNode* reportsLatency = nullptr;

private:
	LilvWorld* m_pWorld = nullptr;
	LV2_URID_Map m_Map {};
	LV2_URID_Unmap m_Unmap {};
	LV2_Log_Log m_Log {};
	std::unordered_map<std::string, LV2_URID> m_Ids;
	std::deque<std::string> m_Uris; // stable storage for unmap
};

// One property of a state to restore: its key, atom type and bytes.
struct StateValue
{
	std::string key;
	std::string type;
	std::vector<char> value;
};

class CLv2Plugin
{
public:
	// Instantiated for blocks of at most `maxBlock` frames; control inputs at their defaults.
	static std::unique_ptr<CLv2Plugin> create (CLv2World& world, const std::string& uri,
	                                           double sampleRate, int maxBlock, std::string& error);
	~CLv2Plugin ();
	CLv2Plugin (const CLv2Plugin&) = delete;
	CLv2Plugin& operator= (const CLv2Plugin&) = delete;

	bool connectAudio (const std::string& symbol, float* data);
	bool setControl (const std::string& symbol, float value);
	// Control inputs by symbol with their current values.
	std::vector<std::pair<std::string, float>> controlInputs () const;
	// The latency the plug-in reports on its output port, 0 when it has none.
	float latency () const;

	// Through the plug-in's state interface, with path mapping and the worker at hand.
	bool restore (const std::vector<StateValue>& values, std::string& error);

	bool activate (std::string& error);
	void run (uint32_t frames);
	// Runs the work the plug-in scheduled and hands back its responses, until none is left. Returns
	// the number of work items run.
	int performWork ();
	bool workPending () const { return !m_Work.empty (); }

	const std::string& uri () const { return m_Uri; }

private:
	CLv2Plugin (CLv2World& world) : m_World (world) {}
	int portIndex (const std::string& symbol) const;

	static LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size,
	                                       const void* data);
	static LV2_Worker_Status respond (LV2_Worker_Respond_Handle handle, uint32_t size,
	                                  const void* data);
	static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size,
	                             uint32_t* type, uint32_t* flags);

	enum class PortKind
	{
		Other,
		AudioIn,
		AudioOut,
		ControlIn,
		ControlOut,
		AtomIn,
		AtomOut
	};

	CLv2World& m_World;
	std::string m_Uri;
	const LilvPlugin* m_pPlugin = nullptr;
	LilvInstance* m_pInstance = nullptr;
	const LV2_Worker_Interface* m_pWorker = nullptr;
	std::vector<PortKind> m_Kinds;
	std::vector<std::string> m_Symbols;
	std::vector<float> m_Controls;
	std::vector<bool> m_Connected;
	std::vector<std::vector<uint64_t>> m_AtomBuffers; // 8-byte aligned, per atom port
	std::vector<size_t> m_AtomInputs;
	std::vector<size_t> m_AtomOutputs;
	LV2_URID m_uSequenceType = 0;
	LV2_URID m_uChunkType = 0;
	int m_nLatencyPort = -1;
	bool m_bActive = false;

	int32_t m_nMinBlock = 1;
	int32_t m_nMaxBlock = 0;
	float m_fSampleRate = 0;
	std::vector<LV2_Options_Option> m_Options;
	LV2_Worker_Schedule m_Schedule {};
	std::vector<LV2_Feature> m_FeatureStore;
	std::vector<const LV2_Feature*> m_Features;
	std::deque<std::vector<char>> m_Work;
	std::deque<std::vector<char>> m_Responses;

	// State restore in progress: mapped keys and types of the values handed in.
	struct MappedValue
	{
		LV2_URID key;
		LV2_URID type;
		const std::vector<char>* value;
	};
	std::vector<MappedValue> m_Restoring;
};

} // namespace Ferrowind::Bench

#pragma once
// A small LV2 host on lilv for the tests: the bundle loaded by its path (no LV2_PATH needed),
// URID mapping, control ports at their defaults, audio run through fixed port buffers, the
// state interface called directly and presets restored as hosts restore them.

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ferrowind::Lv2::Test {

class Lv2TestWorld
{
public:
	explicit Lv2TestWorld (const std::string& bundle);
	~Lv2TestWorld ();

	LV2_URID map (const char* uri);
	const char* unmap (LV2_URID id) const;
	LilvWorld* world () const { return m_pWorld; }
	const LilvPlugin* plugin () const { return m_pPlugin; }
	LV2_URID_Map* mapFeature () { return &m_Map; }
	// The plug-in's presets by label, as lilv lists them.
	std::map<std::string, std::string> presets () const; // label -> URI
	LilvNode* uri (const char* text) const { return lilv_new_uri (m_pWorld, text); }

private:
	LilvWorld* m_pWorld = nullptr;
	const LilvPlugin* m_pPlugin = nullptr;
	LV2_URID_Map m_Map {};
	LV2_URID_Unmap m_Unmap {};
	std::map<std::string, LV2_URID> m_Ids;
	std::vector<std::string> m_Uris;
};

class Lv2TestInstance
{
public:
	Lv2TestInstance (Lv2TestWorld& world, double rate, int maxBlock);
	~Lv2TestInstance ();
	bool valid () const { return m_pInstance != nullptr; }

	int port (const std::string& symbol) const;
	float& control (const std::string& symbol) { return m_Controls[port (symbol)]; }
	float control (const std::string& symbol) const { return m_Controls[port (symbol)]; }

	void activate ();
	// One run of `frames` (at most the block size): stereo in and out.
	void run (const float* left, const float* right, float* outLeft, float* outRight, int frames);

	// The state interface, called as hosts call it.
	bool save (std::vector<char>& chunk, LV2_URID& key, LV2_URID& type);
	LV2_State_Status restore (const void* data, size_t size, LV2_URID key, LV2_URID type);
	// A preset through lilv: its port values, then its state.
	bool applyPreset (const std::string& uri);

private:
	Lv2TestWorld& m_World;
	LilvInstance* m_pInstance = nullptr;
	const LV2_State_Interface* m_pState = nullptr;
	int m_nBlock;
	std::vector<float> m_Controls;
	std::vector<std::vector<float>> m_Audio;
	struct Stored
	{
		LV2_URID key, type;
		const void* data;
		size_t size;
		std::vector<char> copy;
	} m_Stored {};
};

} // namespace Ferrowind::Lv2::Test

/*
 * A test double for the engine base class: each instance copies the static options as it is built,
 * exposes three controls (a float level, an unsigned mode and a float meter), and appends one text
 * line to calls for each note, MIDI, control-change and buffer callback. Tests compare that list
 * with what the host layer was expected to ask for, and reach the engine the host made through
 * create by way of s_pLast.
 */
#pragma once
// A small engine that records what the host layer asks of it.

#include "engine/CPlugIn.h"

#include <string>
#include <vector>

namespace Rave2RAV3::Test {

class RecordingEngine : public Ferrowind::Engine::CPlugIn
{
public:
	// Options of the next engine created; tests set them before creating a Processor.
	static inline bool s_bProcessBuffers = false;
	static inline bool s_bOutputOnly = false;
	static inline bool s_bAuxInput = false;
	static inline bool s_bSmoothLevel = false;
	static inline RecordingEngine* s_pLast = nullptr;

	RecordingEngine ()
	{
		// Controls are built before the other options are copied, and buildControls reads
		// s_bSmoothLevel itself, so that option too must be set before construction.
		buildControls ();
		m_bProcessBuffers = s_bProcessBuffers;
		m_bOutputOnly = s_bOutputOnly;
		m_nOptions[Ferrowind::Engine::kOptionAuxInput] = s_bAuxInput ? 1 : 0;
		m_fOptions[Ferrowind::Engine::kOptionTailMs] = 100.0f;
		m_pszPresetName[0] = "Only";
		s_pLast = this;
	}
	static Ferrowind::Engine::CPlugIn* create () { return new RecordingEngine; }

	bool buildControls () override
	{
		// Returns early once controls exist, so repeated calls leave exactly three controls
		// instead of appending duplicates with the same ids.
		if (m_Controls.count () > 0)
			return true;
		Ferrowind::Engine::CEngineControl level;
		level.uKind = Ferrowind::Engine::kControlKindUser;
		level.uId = 7;
		level.fMin = 0.0f;
		level.fMax = 2.0f;
		level.uDataType = Ferrowind::Engine::kDataTypeFloat;
		level.pFloatVar = &m_fLevel;
		level.pszName = "Level";
		level.pszUnits = "";
		level.pszVariable = "m_fLevel";
		level.pszEnumList = "";
		level.pszMeterVariable = "";
		level.nIndex = 0;
		level.bSmooth = s_bSmoothLevel;
		level.fSmoothTimeMs = 10.0f;
		m_Controls.append (level);

		// Mode starts as a copy of level, so it keeps the 0 to 2 range, the empty units and the
		// variable name "m_fLevel"; only the fields set below differ.
		Ferrowind::Engine::CEngineControl mode = level;
		mode.bSmooth = false;
		mode.uId = 8;
		mode.fMax = 2.0f;
		mode.uDataType = Ferrowind::Engine::kDataTypeUnsigned;
		mode.pFloatVar = nullptr;
		mode.pUnsignedVar = &m_uMode;
		mode.pszName = "Mode";
		mode.pszEnumList = "A,SWITCH_ON,C";
		mode.nIndex = 1;
		m_Controls.append (mode);

		// The meter copies level too, so it keeps the 0 to 2 range and level's smoothing flag, and
		// points at m_fMeter instead of a float variable.
		Ferrowind::Engine::CEngineControl meter = level;
		meter.uKind = Ferrowind::Engine::kControlKindMeter;
		meter.uId = 9;
		meter.uDataType = Ferrowind::Engine::kDataTypeNone;
		meter.pFloatVar = nullptr;
		meter.pMeterVar = &m_fMeter;
		meter.pszName = "Meter";
		meter.nIndex = 2;
		m_Controls.append (meter);
		finishControls ();
		return true;
	}

	bool controlChanged (uint32_t uId) override { return log ("changed " + std::to_string (uId)); }
	bool processFrame (const float* pIn, float* pOut, uint32_t uIn, uint32_t uOut) override
	{
		// frames counts processFrame calls; noteOn writes it into its log line, so a test sees how
		// many frames had run when a note arrived.
		++frames;
		channels = uIn;
		// Twice the input, so a test can tell processed audio from audio passed through; the
		// second output is written only when uOut is exactly 2.
		pOut[0] = 2.0f * pIn[0];
		if (uOut == 2)
			pOut[1] = 2.0f * pIn[1];
		m_fMeter = -0.25f;
		return true;
	}
	bool processBuffers (float** ppIn, float** ppOut, uint32_t uChannels, int32_t nFrames) override
	{
		// Adds 1.0 to every sample instead of doubling, so the output shows which processing path
		// ran.
		for (int32_t i = 0; i < nFrames; ++i)
			for (uint32_t c = 0; c < uChannels; ++c)
				ppOut[c][i] = ppIn[c][i] + 1.0f;
		return log ("buffers " + std::to_string (nFrames));
	}
	bool processAuxInput (Ferrowind::Engine::AuxInputInfo* pAux) override
	{
		if (pAux->pFrame)
			auxSum += pAux->pFrame[0] + pAux->pFrame[1];
		else
			log ("aux buffers " + std::to_string (pAux->uChannels));
		return true;
	}
	bool noteOn (uint32_t c, uint32_t n, uint32_t v) override
	{
		return log ("noteOn " + std::to_string (c) + " " + std::to_string (n) + " " +
		            std::to_string (v) + " @" + std::to_string (frames));
	}
	bool noteOff (uint32_t c, uint32_t n, uint32_t v, bool all) override
	{
		return log ("noteOff " + std::to_string (c) + " " + std::to_string (n) + " " +
		            std::to_string (v) + (all ? " all" : ""));
	}
	bool modWheel (uint32_t c, uint32_t v) override
	{
		return log ("modWheel " + std::to_string (c) + " " + std::to_string (v));
	}
	bool pitchBend (uint32_t c, int v, float f) override
	{
		char text[64];
		std::snprintf (text, sizeof text, "pitchBend %u %d %.4f", c, v, f);
		return log (text);
	}
	bool midiClock () override { return log ("clock"); }
	bool midiMessage (uint8_t c, uint8_t s, uint8_t d1, uint8_t d2) override
	{
		return log ("midi " + std::to_string (c) + " " + std::to_string (s) + " " +
		            std::to_string (d1) + " " + std::to_string (d2));
	}

	bool log (const std::string& line)
	{
		calls.push_back (line);
		return true;
	}

	float m_fLevel = 0.5f;
	uint32_t m_uMode = 0;
	float m_fMeter = 0.0f;
	std::vector<std::string> calls;
	int frames = 0;
	uint32_t channels = 0;
	float auxSum = 0.0f;
};

} // namespace Rave2RAV3::Test

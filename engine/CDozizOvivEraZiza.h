#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/CAnalogFilter.h"
#include "dsp/CCurvePair.h"
#include "dsp/CLowpass4.h"
#include "engine/CPlugIn.h"
#include "engine/CWorkerThread.h"

namespace Ferrowind::Dsp {
class CCabConvolver;
class CCircuitFir;
class CDcBlocker;
class CPowerShaper;
class CTubeShaper;
class CIirOversamplerPair;
class CLiveConvolver;
class CResponseResampler;
} // namespace Ferrowind::Dsp

namespace Ferrowind::Engine {

// The amplifier engine: 51 controls and 4 meters bound to the members below, 13 factory presets,
// and a two-channel preamp, power stage and cabinet chain per frame.
class CDozizOvivEraZiza : public CPlugIn
{
public:
	static constexpr uint32_t kUserControlCount = 51;
	static constexpr uint32_t kMeterCount = 4;
	static constexpr int kFactoryPresetCount = 13;

	CDozizOvivEraZiza ();
	~CDozizOvivEraZiza () override;

	bool prepare () override;
	bool processFrame (const float* pIn, float* pOut, uint32_t uInChannels,
	                   uint32_t uOutChannels) override;
	bool controlChanged (uint32_t uId) override;
	bool setUp () override;
	bool processInterleaved (const float* pIn, float* pOut, uint32_t uInChannels,
	                         uint32_t uOutChannels, uint32_t uFrames) override;
	bool processBuffers (float** ppIn, float** ppOut, uint32_t uChannels, int32_t nFrames) override;
	bool buildControls () override;
	void* guiMessage (GuiMessageRecord* pRecord) override;

	// Cabinet program 0..583 from "Cab" and the microphone settings.
	int cabinetProgram () const;

	// The signal delay of the chain in samples: four circuit filters, and the cabinet unless
	// "Cab Sw" bypasses it. Also published as the latency option.
	int chainLatency () const;

private:
	// Tests reach the catch-up's worker through it.
	friend struct LiveCatchUpProbe;

	// One row of the control table; exactly one of the three member pointers is set.
	struct ControlRow
	{
		uint32_t uId;
		const char* pszName;
		const char* pszVariable;
		uint32_t uDataType;
		float fMin;
		float fMax;
		float fDefault;
		const char* pszUnits;
		bool bVoltOctaveTaper;
		const char* pszEnumList;
		float CDozizOvivEraZiza::*pFloat;
		int CDozizOvivEraZiza::*pInt;
		uint32_t CDozizOvivEraZiza::*pUnsigned;
	};

	struct MeterRow
	{
		uint32_t uId;
		const char* pszName;
		const char* pszMeterVariable;
		float CDozizOvivEraZiza::*pMeter;
	};

	static const ControlRow s_ControlRows[kUserControlCount];
	static const MeterRow s_MeterRows[kMeterCount];

	// Factory presets: names, and the controls that differ from their defaults.
	static constexpr int kKnobColumns = 8;
	static constexpr int kSelectorColumns = 9;
	static const char* const s_PresetNames[kFactoryPresetCount];
	static const uint32_t s_KnobPresetIds[kKnobColumns];
	static const double s_KnobPresets[kFactoryPresetCount][kKnobColumns];
	static const uint32_t s_SelectorPresetIds[kSelectorColumns];
	static const double s_SelectorPresets[kFactoryPresetCount][kSelectorColumns];

	double presetValue (uint32_t uId, int nSlot, float fDefault) const;

	// Configures every block for m_nSampleRate; setUp and prepare differ only where noted.
	void configureBlocks (bool bFirstTime);
	void selectToneStacks ();
	void selectGainNetworks ();
	void selectCathodes ();
	void selectCouplings ();
	void loadCabinets ();
	void updateLatency ();
	void clearHistories ();
	float runChain (int k, double x);
	bool antiAliased () const { return m_nOptions[kOptionQuality] == kQualityAntiAliased; }

	// The live chain (CDozizOvivEraZizaLive.cpp), the "anti-aliased" quality.
	void configureLive ();
	void liveControlChanged (uint32_t uId);
	void beginLiveFrame ();
	void renewStaleResponses ();
	// One frame of one or two channels through the live chain.
	void runLiveFrame (const double* x, float* y, int channels);
	// A frame while the engine rests: the input is kept for the catch-up when it resumes.
	void listenLiveFrame (const double* x, int channels);
	int liveLatency () const;

	// DSP blocks, left and right.
	std::unique_ptr<Dsp::CCircuitFir> m_pCathode[2];
	std::unique_ptr<Dsp::CTubeShaper> m_pTubeStage1[2];
	std::unique_ptr<Dsp::CCircuitFir> m_pGainNetwork[2];
	std::unique_ptr<Dsp::CCircuitFir> m_pToneStack[2];
	std::unique_ptr<Dsp::CTubeShaper> m_pTubeStage2[2];
	std::unique_ptr<Dsp::CCircuitFir> m_pCoupling[2];
	std::unique_ptr<Dsp::CTubeShaper> m_pTubeStage3[2];
	std::unique_ptr<Dsp::CDcBlocker> m_pDcBlocker[2];
	std::unique_ptr<Dsp::CPowerShaper> m_pPowerAmp[2];
	std::unique_ptr<Dsp::CCabConvolver> m_pCabinet[2];

	// The live chain runs its preamp and power stage at this many times the host rate, close to
	// 192 kHz, its circuits as recursive filters; the cabinet at the host rate.
	static constexpr int kCircuits = 4; // cathode, gain network, tone stack, coupling

	// A gain that moves sample by sample to where its control went.
	struct Ramp
	{
		double value = 0.0;
		double target = 0.0;
		double step = 0.0;
		int left = 0;
		void jump (double v);
		void to (double v, int frames);
		void advance ();
	};

	// A DC blocker's recursion, both channels side by side.
	struct DcBlocker
	{
		double r = 1.0;
		__m128d x1 = _mm_setzero_pd ();
		__m128d y1 = _mm_setzero_pd ();
		__m128d process (__m128d x)
		{
			y1 = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (r), y1), _mm_sub_pd (x, x1));
			x1 = x;
			return y1;
		}
	};
	// Knob positions of a circuit on their way: the circuit is designed again along the way, so
	// its response passes through the circuit's own responses in between.
	struct KnobGlide
	{
		double now[4] = {};
		double to[4] = {};
		double step[4] = {};
		int left = 0;
	};
	// What each channel has of its own: the cabinet.
	struct LiveChannel
	{
		std::unique_ptr<Dsp::CLiveConvolver> cabinet;
		double lastDown = 0.0; // the last sample back at the host rate
	};
	// The preamp and power stage run both channels side by side, one per lane.
	struct LiveChain
	{
		LiveChannel channel[2];
		// The way in and out of the inner rate; the power stage, driven hardest, runs at twice
		// that.
		std::unique_ptr<Dsp::CIirOversamplerPair> oversampler;
		std::unique_ptr<Dsp::CIirOversamplerPair> powerRate;
		Dsp::CAnalogFilter circuit[kCircuits];
		Dsp::CCurvePair stage[3];
		Dsp::CCurvePair power;
		// After each valve stage: the audio band only into what follows.
		Dsp::CLowpass4 band[3];
		DcBlocker dcBlocker;
		Ramp drive[3]; // "Push 1" x "OverDrive", "Push 2", "Push 3"
		Ramp powerDrive;
		Ramp trim;
		Ramp volume;
		Ramp cabVolume[2];
		uint32_t vintMod = 0;
		// The models its circuits were designed for.
		uint32_t tsModel = 0;
		uint32_t gsModel = 0;
		uint32_t guitarType = 0;
		// The knobs of the gain network (gain) and the tone stack (treble, mids, bass, slope
		// shift) as last designed, and where a glide takes them.
		KnobGlide knobs[2];
		// While it catches up: the weighted sums of its circuits' and DC blocker's inputs over
		// the stretch before the switch, and the weights.
		__m128d level[kCircuits + 1] = {};
		double levelWeight = 0.0;
	};
	LiveChain m_Chain[2];
	int m_nChain = 0;  // the one that plays
	int m_nFactor = 4; // oversampling of the preamp and power stage
	double m_dInnerRate = 192000.0;
	double m_dStageBandHz = 24000.0; // what a valve stage passes on
	double m_dLift0 = 1.0;           // the lift of the top of the band, (1 + c) - c z^-1
	double m_dLift1 = 0.0;
	// Settings that need the other chain; while it catches up, then the crossfade.
	bool m_bSwitchWanted = false;
	bool m_bReloadWanted = false; // settings changed before the first frame
	bool m_bSwitching = false;
	bool m_bRested = false;   // frames went by unheard but for the input
	bool m_bResuming = false; // the switch after a rest: its output is not heard until done
	Ramp m_Crossfade;
	// The chain's input of the last frames, per channel. A new chain starts from silence well
	// before the switch and hears the input since, several frames per frame, until it has caught
	// up: its filters then hold what they would had it always played.
	int m_nPreRollRing = 0; // a power of two
	int m_nPreRollFrames = 0;
	int m_nLevelFrames = 0;
	int m_nLevelSkip = 0;
	int m_nTailFrames = 0;
	std::unique_ptr<double[]> m_pPreRoll[2];
	int64_t m_nFrame = 0;       // the current frame
	bool m_bPreRolling = false; // catching up
	bool m_bCatching = false;   // in this frame
	// What a catch-up hears: frames of the input ring, the plan's bounds included.
	struct CatchPlan
	{
		int64_t start = 0;    // the frame it starts from silence at
		int64_t whole = 0;    // the first frame its power stage and cabinet hear
		int64_t levelEnd = 0; // its circuits' levels are measured over the frames before
		int channels = 2;
	};
	CatchPlan m_Plan;
	int64_t m_nCatchNext = 0; // the next frame the catching chain hears
	int64_t m_nCatchFrom = 0; // this frame's span, inclusive
	int64_t m_nCatchTo = 0;
	int64_t m_nCatchWork = 0; // the whole catch-up's work, in kPreampWork units
	int m_nCatchFrames = 0;   // frames the catch-up takes, the one it ends in included
	int m_nCatchDone = 0;     // of those, begun
	// The work of the frames before `frame`, and the last frame done within `work`.
	int64_t catchWorkBefore (int64_t frame) const;
	int64_t catchFrameFor (int64_t work) const;
	// The weight of a catching frame in the levels; 0 outside the stretch.
	double levelWeight (const CatchPlan& plan, int64_t frame) const;
	// The slow parts of its filters take the levels measured.
	void settleLevels (LiveChain& chain, const CatchPlan& plan);
	// Frames from..to of the ring through a catching chain; z the last one's output.
	void catchUpSpan (LiveChain& chain, const CatchPlan& plan, int64_t from, int64_t to, double* z);
	// Moves of what shapes its memory (drives, trim, the circuits' knobs) while it catches up
	// wait for its end: until then it hears what it would have heard at the switch, whoever
	// does the work and whenever.
	bool m_bFollowWanted = false;
	void followControls (LiveChain& chain, int glide);
	// A knob's ramp or glide to where its control went.
	void followControl (LiveChain& chain, uint32_t uId, int glide);

	// The frames before the switch, most of a catch-up's work, are handed to a worker: the
	// audio thread takes its result when it comes and does the rest, or all of it if it does
	// not come in time. The bits are the same either way.
	CWorkerThread m_Worker;
	struct CatchJob
	{
		CatchPlan plan;
		int64_t last = 0; // its last frame
		uint32_t ticket = 0;
		unsigned csr = 0; // the audio thread's floating-point mode
		// The cabinets' responses to bring to the host rate as well, from these many taps of
		// the sources to these many.
		bool cabinet = false;
		int sourceTaps[2] = {};
		int taps[2] = {};
	};
	LiveChain m_JobChain; // the catching chain's settings, for the worker to take
	CatchJob m_Job;
	std::atomic<bool> m_bJobTaken {true};      // the job's slot is free
	std::unique_ptr<double[]> m_pJobSource;    // its cabinets' sources
	LiveChain m_WorkChain;                     // the worker's own
	std::unique_ptr<double[]> m_pWorkSource;   // as m_pCabinetSource
	std::unique_ptr<double[]> m_pWorkResponse; // as m_pCabinetResponse
	std::atomic<uint32_t> m_uJobDone {0};
	std::atomic<int64_t> m_nHeardFrame {0}; // the last frame whose input the ring may hold
	uint32_t m_uTicket = 0;
	bool m_bWorkerHelps = false; // a job was posted for this catch-up, its result not yet taken
	bool m_bNextBuilt = false;   // the catching chain's preamp is cleared and designed
	int m_nWorkerWait = 0;       // frames of a catch-up the audio thread leaves to the worker
	int m_nLiveChannels = 2;     // of the last frame
	int m_nTakeovers = 0;        // catch-ups the worker's result went into, for tests
	static void workCatchUp (void* engine);
	void workCatchUp ();
	static void copyPreamp (LiveChain& to, const LiveChain& from);
	void publishHeardFrame ();
	double pastInput (int channel, int64_t frame) const;
	void keepInput (int channel, double x);
	// Cabinet responses that changed and enter once the convolver is free.
	bool m_bCabinetStale = false;
	int m_nFadeBlocks = 4;
	// The cabinet's response at the host rate, per channel.
	std::unique_ptr<double[]> m_pCabinetResponse;
	int m_nCabinetCapacity = 0;
	std::unique_ptr<Dsp::CResponseResampler> m_pResampler;
	// A response being brought to the host rate for a chain's cabinets, channel by channel.
	struct CabinetJob
	{
		LiveChain* chain = nullptr; // none
		int channel = 0;
		int done = -1; // taps written; -1 before the channel's source is taken
		int taps = 0;
		int sourceTaps = 0;
		int fadeBlocks = 0;
		bool fresh = false;    // each convolver is cleared first
		bool sourced = false;  // both channels' sources were taken when it started, for the worker
		bool byWorker = false; // the worker resamples them: this thread leaves it alone
	};
	CabinetJob m_CabinetJob;
	// Each channel's response at the bank's rate, kTableLength apart.
	std::unique_ptr<double[]> m_pCabinetSource;
	int m_nSourceTaps[2] = {};
	// Channel k's response from the bank, for a job to bring to the host rate; kTableLength
	// apart in `sources`.
	void takeCabinetSource (int channel, double* sources);
	void startCabinetJob (LiveChain& chain, int fadeBlocks, bool fresh = false);
	void advanceCabinetJob (int taps);

	void startSwitch ();
	void resetLiveHistory (LiveChain& chain);
	void resetPreamp (LiveChain& chain) const;
	static void resetPowerStage (LiveChain& chain);
	// The preamp cleared and its circuits designed for the chain's settings.
	void buildPreamp (LiveChain& chain) const;
	void designCircuits (LiveChain& chain, int glide) const;
	void designCircuit (LiveChain& chain, int circuit, int glide) const;
	// The knobs of the gain network (0) or the tone stack (1) as they now stand, and a glide
	// from where the circuit is to there over that many frames.
	void currentKnobs (int which, double* knobs) const;
	void glideKnobs (LiveChain& chain, int which, int frames);
	void advanceKnobs (LiveChain& chain);
	void loadCabinet (LiveChain& chain, int fadeBlocks);
	// Every setting as it stands, the circuits designed and the cabinets loaded at once.
	void loadChain (LiveChain& chain);
	// The settings as they stand: knobs, models, gains.
	void takeSettings (LiveChain& chain);
	static void copySettings (LiveChain& to, const LiveChain& from);
	// One frame of the first kChannels channels. Without the power stage and the cabinet (the
	// start of a catch-up), the chain gives 0.
	template <int kChannels, bool kMeasure>
	void runLiveChain (LiveChain& chain, const double* x, double* y, bool whole, double weight);
	void runLiveChain (LiveChain& chain, const double* x, double* y, int channels, bool whole,
	                   double weight = 0.0);
	// The preamp's parts over n inner samples in place, the input to the DC blocker; measure (c)
	// sees circuit c's input in v first (c = kCircuits: the DC blocker's).
	template <class Measure>
	static void runPreampStages (LiveChain& chain, __m128d* v, int n, bool oneChannel,
	                             Measure&& measure);
	// The preamp alone over `count` frames of the input ring from `first`, stage by stage: the
	// bits of as many calls of the above without the power stage and cabinet, less the work of
	// starting each part once per frame.
	void runPreamp (LiveChain& chain, int64_t first, int count, int channels);
	// The quality the blocks were last configured for.
	bool m_bAntiAliased = false;

	// Control variables, in control-table order.
	float m_fGain = 0.0f;
	float m_fPush1 = 0.0f;
	float m_fPush2 = 0.0f;
	float m_fPush3 = 0.0f;
	float m_fPush4 = 0.0f;
	float m_fPush5 = 0.0f;
	float m_fPush6 = 0.0f;
	float m_fPush7 = 0.0f;
	float m_fPush8 = 0.0f;
	int m_nTubes = 0;
	float m_fFiltGain = 0.0f;
	float m_fLPFsCut = 0.0f;
	float m_fVolume = 0.0f;
	float m_fTSFreq = 0.0f;
	float m_fQ = 0.0f;
	float m_fTilt = 0.0f;
	float m_fMHPFreq = 0.0f;
	float m_fMHPQ = 0.0f;
	uint32_t m_eByPass45 = 0;
	float m_fPreCutoff = 0.0f;
	int m_nLeftCab = 0;
	int m_nRightCab = 0;
	float m_fBass = 0.0f;
	float m_fTreble = 0.0f;
	float m_fTrim = 0.0f;
	uint32_t m_nCab = 0;
	float m_fVolLR = 0.0f;
	float m_fVolFB = 0.0f;
	float m_fVolCF = 0.0f;
	int m_nBass = 0;
	int m_nTreble = 0;
	int m_nMids = 0;
	float m_fMids = 0.0f;
	float m_fSlopeShift = 0.0f;
	float m_fCabVolL = 0.0f;
	float m_fCabVolR = 0.0f;
	uint32_t m_fTSModel = 0;
	uint32_t m_fGuitarType = 0;
	uint32_t m_eCabSw = 0;
	float m_fOverdrive = 0.0f;
	uint32_t m_fStereoMono = 0;
	uint32_t m_fLeftRight = 0;
	uint32_t m_eTSM2 = 0;
	uint32_t m_fGSModel = 0;
	uint32_t m_uMicrophone = 0;
	uint32_t m_uMicDistance = 0;
	uint32_t m_uMicPosition = 0;
	uint32_t m_uVintMod = 0;
	float m_fPAPush = 0.0f;
	uint32_t m_uMicEnvironment = 0;
	uint32_t m_uSession = 0;

	float m_fMeterValueINL = 0.0f;
	float m_fMeterValueOUTL = 0.0f;
	float m_fMeterValueINR = 0.0f;
	float m_fMeterValueOUTR = 0.0f;

	float m_fPAPushRoot = 1.0f;
};

} // namespace Ferrowind::Engine

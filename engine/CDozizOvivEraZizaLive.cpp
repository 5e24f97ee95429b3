// The live chain, the "anti-aliased" quality: no delay a player feels and no aliasing. The preamp
// and the power stage run oversampled to about 192 kHz through minimum-phase half-bands, their
// circuits as recursive filters from the same transfer functions the other quality samples, the
// valve curves with antiderivative anti-aliasing; the cabinet, brought to the host rate, by a
// convolution without delay. Knobs glide the circuits and ramp the gains; a change of model,
// arrangement or preset runs a second chain in with the new settings and crossfades the two.

#include "engine/CDozizOvivEraZiza.h"

#include "engine/AmpControlIds.h"

#include "dsp/CCabConvolver.h"
#include "dsp/CIirOversampler.h"
#include "dsp/CLiveConvolver.h"
#include "dsp/PowerCurve.h"
#include "dsp/TubeCurves.h"
#include "dsp/CPowerShaper.h"
#include "dsp/CTubeShaper.h"
#include "dsp/CabinetBankLayout.h"
#include "dsp/CResponseResampler.h"
#include "dsp/StageNetworkModels.h"
#include "dsp/ToneStackModels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Ferrowind::Engine {

using namespace Ferrowind::Dsp;

namespace {

enum Circuit
{
	kCathode,
	kGainNetwork,
	kToneStack,
	kCoupling,
};

constexpr unsigned kCathodeModel = 2;
constexpr unsigned kCouplingModel = 1;
// The sampled circuits' gain: their synthesis scale 0.0004 times their 2,048 bins.
constexpr double kCircuitGain = 0.0004 * 2048;

// The rate the preamp runs at is the host rate times the largest power of two that keeps it
// below this.
constexpr int kInnerRateLimit = 200000;

// A gain that jumped (a single host point) glides there in this long, and a response or a chain
// is crossfaded in this long: short enough to follow a hand, long enough to leave nothing of its
// own in the sound.
constexpr double kFadeSeconds = 0.01;
// A cabinet's response is crossfaded over longer: the dry power stage and a miked cabinet are far
// apart in the top octaves, and two microphone distances far apart in time. Measured on a plucked
// note, 20 ms leaves -38 dB of its own in the sound, 32 ms -41; with the later start, settled
// within 47 ms.
constexpr double kCabinetFadeSeconds = 0.032;
// A new chain hears this much of the input before the switch: six time constants of its slowest
// circuit term (a tone stack's bass, about 3 Hz). Terms slower than kSlowTermSeconds are set from
// their input's level soon after the start as well, and what that estimate missed has decayed
// by the switch. The power stage and cabinet come in for the last stretch only.
constexpr double kPreRollSeconds = 0.3;
constexpr double kSlowTermSeconds = 0.015;
constexpr double kLevelSeconds = 0.021;
constexpr double kLevelSkipSeconds = 0.005;
constexpr double kDcCutoffHz = 5.0;
// What a valve stage passes on to the next: the audio band and a little more, or what a stage at
// the host rate hears, whichever is more; so its delay is much the same number of samples at
// every rate.
constexpr double kStageBandHz = 24000.0;
constexpr double kStageBandOfRate = 0.35;
// The band the power stage's own oversampling passes, as a fraction of the inner rate: what the
// band limits let through.
constexpr double kPowerBand = 0.2;
// It catches up in the time it would take hearing this many frames per frame, 30 ms, its work
// spread evenly over that time: a frame of the preamp alone costs kPreampWork, one of the whole
// chain kWholeWork (measured: 0.14 and 0.36 us at 48 kHz).
constexpr int kCatchUpRate = 11;
constexpr int kPreampWork = 2;
constexpr int kWholeWork = 5;
// The worker needs about 2 ms for the frames before a switch; the audio thread leaves them to
// it this long before it takes them on itself.
constexpr double kWorkerWaitSeconds = 0.006;
// Frames the worker runs between looks at whether it is still wanted.
constexpr int kWorkerChunk = 256;
// A circuit's knob moved by more than this part of its range in one point switches chains.
constexpr double kJumpFraction = 0.2;
// The delay reported for the live chain, in samples at any rate.
constexpr int kLiveLatency = 7;
// A knob on its way has the circuit designed again every so many frames.
constexpr int kKnobStepFrames = 16;
// The cabinet convolver's block: its direct-form head is this long.
constexpr int kCabinetBlock = 32;
// Taps of a new cabinet response resampled per frame: 12 ms for both channels at any rate.
constexpr int kCabinetTapsPerFrame = 4;

const double* tubeCurve (int stage) { return kTubeCurves[stage]; }

// count samples through a curve, driven. One channel goes two successive samples at a time in
// the lanes, for half the work; the other lane carried nothing and is left at nothing.
inline void shapeSamples (CCurvePair& curve, __m128d* v, int count, __m128d drive, bool oneChannel)
{
	if (oneChannel && count % 2 == 0)
	{
		for (int i = 0; i < count; i += 2)
		{
			const __m128d y =
			    curve.processSuccessive (_mm_mul_pd (_mm_unpacklo_pd (v[i], v[i + 1]), drive));
			v[i] = _mm_unpacklo_pd (y, _mm_setzero_pd ());
			v[i + 1] = _mm_unpackhi_pd (y, _mm_setzero_pd ());
		}
		return;
	}
	for (int i = 0; i < count; ++i)
		v[i] = curve.process (_mm_mul_pd (v[i], drive));
}

} // namespace

void CDozizOvivEraZiza::Ramp::jump (double v)
{
	value = target = v;
	left = 0;
}

void CDozizOvivEraZiza::Ramp::to (double v, int frames)
{
	if (v == target && left == 0)
		return;
	target = v;
	left = std::max (frames, 1);
	step = (target - value) / left;
}

void CDozizOvivEraZiza::Ramp::advance ()
{
	if (left == 0)
		return;
	value = --left == 0 ? target : value + step;
}

int CDozizOvivEraZiza::liveLatency () const
{
	// At low frequencies the chain delays by the half-bands', the power stage's half-bands' and
	// the three band limits' delay and half a sample of its rate for each of the four
	// anti-aliased curves: 6.4 to 7.9 samples from 44.1 to 192 kHz (measured: tests/sound). One
	// figure at every rate and with either "Cab Sw", within a sample and a half of all of them,
	// keeps hosts from restarting the effect for a new rate or a preset.
	return kLiveLatency;
}

void CDozizOvivEraZiza::resetLiveHistory (LiveChain& chain)
{
	resetPreamp (chain);
	resetPowerStage (chain);
	for (auto& channel : chain.channel)
		channel.cabinet->reset ();
}

void CDozizOvivEraZiza::resetPreamp (LiveChain& chain) const
{
	for (auto& circuit : chain.circuit)
		circuit.reset ();
	for (auto& stage : chain.stage)
		stage.reset ();
	for (auto& band : chain.band)
	{
		band.setCutoff (m_dStageBandHz, m_dInnerRate);
		band.reset ();
	}
	chain.dcBlocker = DcBlocker {};
	chain.dcBlocker.r = 1.0 - kDcCutoffHz * 2.0 * std::numbers::pi / m_dInnerRate;
	chain.oversampler->reset ();
	for (auto& level : chain.level)
		level = _mm_setzero_pd ();
	chain.levelWeight = 0.0;
}

void CDozizOvivEraZiza::resetPowerStage (LiveChain& chain)
{
	chain.power.reset ();
	for (auto& channel : chain.channel)
		channel.lastDown = 0.0;
	chain.powerRate->reset ();
}

void CDozizOvivEraZiza::buildPreamp (LiveChain& chain) const
{
	resetPreamp (chain);
	designCircuits (chain, 0);
}

void CDozizOvivEraZiza::designCircuit (LiveChain& chain, int circuit, int glide) const
{
	// The circuits are the same on both channels, and depend on the chain's own settings alone:
	// the worker designs them too.
	TransferFunction h;
	bool known = false;
	const uint32_t guitar = chain.guitarType;
	switch (circuit)
	{
		case kCathode: known = cathodeTransferFunction (kCathodeModel, guitar, h); break;
		case kCoupling: known = couplingTransferFunction (kCouplingModel, guitar, h); break;
		case kToneStack:
		{
			const double* k = chain.knobs[1].now;
			known = toneStackTransferFunction (chain.tsModel, guitar, k[0], k[1], k[2], k[3], h);
			break;
		}
		case kGainNetwork:
		{
			const double gain = chain.knobs[0].now[0];
			known = gainNetworkTransferFunction (chain.gsModel, guitar, gain, h);
			if (!known && chain.gsModel == kPlainGainNetwork && std::isfinite (gain))
			{
				// "LG" is a plain gain.
				chain.circuit[circuit].designGain (gain, glide);
				return;
			}
			break;
		}
		default: break;
	}
	// An unknown model keeps the response there was, as the sampled circuits do.
	if (!known)
		return;
	chain.circuit[circuit].design (h, h.scale * kCircuitGain, m_dInnerRate, glide);
}

void CDozizOvivEraZiza::currentKnobs (int which, double* knobs) const
{
	if (which == 0)
	{
		knobs[0] = m_fGain;
		return;
	}
	knobs[0] = m_fTreble;
	knobs[1] = m_fMids;
	knobs[2] = m_fBass;
	knobs[3] = m_fSlopeShift;
}

void CDozizOvivEraZiza::glideKnobs (LiveChain& chain, int which, int frames)
{
	KnobGlide& g = chain.knobs[which];
	currentKnobs (which, g.to);
	g.left = std::max (frames, 1);
	for (int i = 0; i < 4; ++i)
		g.step[i] = (g.to[i] - g.now[i]) / g.left;
}

void CDozizOvivEraZiza::advanceKnobs (LiveChain& chain)
{
	// A new design every few frames, glided to within them.
	for (int which = 0; which < 2; ++which)
	{
		KnobGlide& g = chain.knobs[which];
		if (g.left == 0)
			continue;
		const int frames = std::min (g.left, kKnobStepFrames);
		g.left -= frames;
		for (int i = 0; i < 4; ++i)
			g.now[i] = g.left == 0 ? g.to[i] : g.now[i] + frames * g.step[i];
		designCircuit (chain, which == 0 ? kGainNetwork : kToneStack, frames * m_nFactor);
	}
}

void CDozizOvivEraZiza::designCircuits (LiveChain& chain, int glide) const
{
	for (int c = 0; c < kCircuits; ++c)
		designCircuit (chain, c, glide);
}

void CDozizOvivEraZiza::loadCabinet (LiveChain& chain, int fadeBlocks)
{
	startCabinetJob (chain, fadeBlocks);
	advanceCabinetJob (std::numeric_limits<int>::max ());
}

void CDozizOvivEraZiza::startCabinetJob (LiveChain& chain, int fadeBlocks, bool fresh)
{
	m_CabinetJob.chain = &chain;
	m_CabinetJob.channel = 0;
	m_CabinetJob.done = -1;
	m_CabinetJob.fadeBlocks = fadeBlocks;
	m_CabinetJob.fresh = fresh;
	m_CabinetJob.sourced = m_CabinetJob.byWorker = false;
}

void CDozizOvivEraZiza::takeCabinetSource (int channel, double* sources)
{
	CCabConvolver& cabinet = *m_pCabinet[channel];
	cabinet.loadProgram (cabinetProgram (), CabinetBank::kLowRate);
	cabinet.setComponentGains (m_fVolFB, m_fVolLR, m_fVolCF);
	// Its own copy: the other quality's loads reuse the cabinet objects.
	m_nSourceTaps[channel] = cabinet.responseLength ();
	std::copy_n (cabinet.workingResponse (), m_nSourceTaps[channel],
	             sources + channel * CabinetBank::kTableLength);
}

void CDozizOvivEraZiza::advanceCabinetJob (int taps)
{
	// The bank's tables were made for one rate of their family; the cabinet sounds the same at
	// any rate once its response is brought to the host rate. Resampling both channels' responses
	// at once would cost several blocks' worth in one block: a few taps a frame instead.
	CabinetJob& job = m_CabinetJob;
	while (job.chain && !job.byWorker && taps > 0)
	{
		CLiveConvolver& convolver = *job.chain->channel[job.channel].cabinet;
		double* response = m_pCabinetResponse.get () + job.channel * m_nCabinetCapacity;
		// A switch's sources are the worker's job's, which this thread writes only when the
		// worker has taken them.
		const double* source = (job.sourced ? m_pJobSource : m_pCabinetSource).get () +
		                       job.channel * CabinetBank::kTableLength;
		if (job.done < 0)
		{
			if (job.fresh)
				convolver.reset ();
			if (m_eCabSw != 0)
			{
				const double bypass = 1.0;
				convolver.setResponse (&bypass, 1, job.fadeBlocks);
				job.taps = job.done = 0;
			}
			else
			{
				if (!job.sourced)
					takeCabinetSource (job.channel, m_pCabinetSource.get ());
				job.sourceTaps = m_nSourceTaps[job.channel];
				job.taps = std::min (m_pResampler->length (job.sourceTaps), m_nCabinetCapacity);
				job.done = 0;
				if (m_pResampler->fromRate () == m_pResampler->toRate ())
					taps = std::max (taps, job.taps); // a copy
			}
		}
		const int n = std::min (taps, job.taps - job.done);
		m_pResampler->processRange (source, job.sourceTaps, response, job.done, job.done + n);
		job.done += n;
		taps -= n;
		if (job.done < job.taps)
			continue;
		if (job.taps > 0)
			convolver.setResponse (response, job.taps, job.fadeBlocks);
		job.done = -1;
		if (++job.channel == 2)
			job.chain = nullptr;
	}
}

void CDozizOvivEraZiza::loadChain (LiveChain& chain)
{
	takeSettings (chain);
	designCircuits (chain, 0);
	loadCabinet (chain, 0);
}

void CDozizOvivEraZiza::takeSettings (LiveChain& chain)
{
	for (int which = 0; which < 2; ++which)
	{
		KnobGlide& g = chain.knobs[which];
		currentKnobs (which, g.now);
		currentKnobs (which, g.to);
		g.left = 0;
	}
	chain.tsModel = m_fTSModel;
	chain.gsModel = m_fGSModel;
	chain.guitarType = m_fGuitarType;
	chain.drive[0].jump (double (m_fPush1 * m_fOverdrive));
	chain.drive[1].jump (m_fPush2);
	chain.drive[2].jump (m_fPush3);
	chain.powerDrive.jump (m_fPAPush);
	chain.trim.jump (m_fTrim);
	chain.volume.jump (m_fVolume);
	chain.cabVolume[0].jump (m_fCabVolL);
	chain.cabVolume[1].jump (m_fCabVolR);
	chain.vintMod = m_uVintMod;
}

void CDozizOvivEraZiza::configureLive ()
{
	// Runs on the main thread when processing is set up: what depends on the rate is sized here.
	int factor = 1;
	while (factor < CIirOversampler::kMaxFactor && 2.0 * factor * m_nSampleRate < kInnerRateLimit)
		factor *= 2;
	// One family of cabinet tables at every rate: the low-rate one, whose 1,024 taps hold more
	// than twice the time of the high-rate one's and with it the low end.
	const int tableRate = CabinetBank::kLowRate;
	if (!m_pResampler || m_pResampler->fromRate () != tableRate ||
	    m_pResampler->toRate () != m_nSampleRate)
		m_pResampler = std::make_unique<CResponseResampler> (tableRate, m_nSampleRate);
	const int cabinetTaps = m_pResampler->length (CabinetBank::kTableLength);
	const bool resize =
	    factor != m_nFactor || !m_Chain[0].oversampler || cabinetTaps > m_nCabinetCapacity;
	m_nFactor = factor;
	m_dInnerRate = double (m_nSampleRate) * factor;
	// What a valve stage passes on to the next.
	m_dStageBandHz = std::max (kStageBandHz, kStageBandOfRate * m_nSampleRate);
	// The worker's chain: the preamp alone.
	if (resize)
		m_WorkChain.oversampler = std::make_unique<CIirOversamplerPair> (factor);
	for (int s = 0; s < 3; ++s)
		m_WorkChain.stage[s].bind (tubeCurve (s), kTubeCurvePoints);
	for (auto& chain : m_Chain)
	{
		if (resize)
		{
			chain.oversampler = std::make_unique<CIirOversamplerPair> (factor);
			// What reaches the power stage is band-limited by then: a wide transition does.
			IirOversamplerBands bands;
			bands.passband = kPowerBand;
			chain.powerRate = std::make_unique<CIirOversamplerPair> (2, bands);
			for (auto& channel : chain.channel)
				channel.cabinet = std::make_unique<CLiveConvolver> (
				    std::max (cabinetTaps, CabinetBank::kTableLength), kCabinetBlock);
		}
		for (int s = 0; s < 3; ++s)
			chain.stage[s].bind (tubeCurve (s), kTubeCurvePoints);
		chain.power.bind (kPowerCurve, kPowerCurvePoints);
	}
	if (resize)
	{
		m_nCabinetCapacity = std::max (cabinetTaps, CabinetBank::kTableLength);
		m_pCabinetResponse = std::make_unique<double[]> (2 * std::size_t (m_nCabinetCapacity));
		m_pCabinetSource = std::make_unique<double[]> (2 * std::size_t (CabinetBank::kTableLength));
		m_pWorkSource = std::make_unique<double[]> (2 * std::size_t (CabinetBank::kTableLength));
		m_pJobSource = std::make_unique<double[]> (2 * std::size_t (CabinetBank::kTableLength));
		m_pWorkResponse = std::make_unique<double[]> (2 * std::size_t (m_nCabinetCapacity));
	}

	// The curves, each a two-point mean, slope the band down by cos^2 of half their step: in
	// power about 1 - (w / 2 R)^2 each, for three at the inner rate and the power curve at twice
	// it 1 - 3.25 (w / 2 F)^2 at the host rate; (1 + c) - c z^-1 gives back 1 + c (1 + c) w^2.
	const double c = 0.5 * (std::sqrt (1.0 + 4.0 * 0.8125 / (double (factor) * factor)) - 1.0);
	m_dLift0 = 1.0 + c;
	m_dLift1 = c;
	m_nPreRollFrames = static_cast<int> (kPreRollSeconds * m_nSampleRate);
	m_nLevelFrames = static_cast<int> (kLevelSeconds * m_nSampleRate);
	m_nLevelSkip = static_cast<int> (kLevelSkipSeconds * m_nSampleRate);
	// The cabinet hears the catching chain for at least its own length.
	m_nTailFrames = std::max (cabinetTaps + m_nLevelSkip, m_nLevelFrames);
	// The ring holds the pre-roll until the audio thread has heard it, which it starts on only
	// once it stops waiting for the worker.
	m_nWorkerWait = static_cast<int> (kWorkerWaitSeconds * m_nSampleRate);
	const int catchFrames = (m_nPreRollFrames - 1) / (kCatchUpRate - 1) + 1;
	int ring = 1;
	while (ring < m_nPreRollFrames + m_nWorkerWait + catchFrames + 2)
		ring *= 2;
	if (ring != m_nPreRollRing)
	{
		m_nPreRollRing = ring;
		for (auto& r : m_pPreRoll)
			r = std::make_unique<double[]> (ring);
	}

	const double blocks =
	    kCabinetFadeSeconds * m_nSampleRate / m_Chain[0].channel[0].cabinet->blockLength ();
	m_nFadeBlocks = std::max (2, static_cast<int> (std::lround (blocks)));
	for (auto& chain : m_Chain)
		resetLiveHistory (chain);
	m_nChain = 0;
	m_CabinetJob = CabinetJob {};
	loadChain (m_Chain[0]);
	// The responses just given are in force from the first sample.
	for (auto& channel : m_Chain[0].channel)
		channel.cabinet->reset ();
	m_bCabinetStale = m_bReloadWanted = false;
	m_bSwitchWanted = m_bSwitching = false;
	m_bRested = m_bResuming = false;
	m_Crossfade.jump (0.0);
	// After a rest, a new chain catches up on the last stretch at its rate.
	m_nOptions[kOptionResumeFrames] = m_nPreRollFrames / (kCatchUpRate - 1) + 2;
	// Before the first frame the input was silent.
	for (auto& r : m_pPreRoll)
		std::fill_n (r.get (), m_nPreRollRing, 0.0);
	m_nFrame = m_nPreRollRing;
	m_nHeardFrame.store (m_nFrame);
	m_bPreRolling = m_bCatching = false;
	m_bFollowWanted = m_bWorkerHelps = false;
	m_bJobTaken.store (true);
}

void CDozizOvivEraZiza::liveControlChanged (uint32_t uId)
{
	// How long the host says this value takes to arrive: a ramp, a single point (0), or a jump
	// of a preset or a state (-1).
	const int hint = m_nOptions[kOptionRampFrames];
	const int glide = hint > 0 ? hint : static_cast<int> (kFadeSeconds * m_nSampleRate);
	if (uId == kIdPAPush)
		m_fPAPushRoot = std::sqrt (m_fPAPush);
	// Before the first frame there is no sound to change smoothly: the chain takes every setting
	// as it stands, as a fresh one would.
	if (m_nFrame == m_nPreRollRing)
	{
		m_bReloadWanted = true;
		return;
	}
	switch (uId)
	{
		// Another model or arrangement is another sound, not a way between two.
		case kIdTSModel:
		case kIdGSModel:
		case kIdGuitarType:
		case kIdVintMod: m_bSwitchWanted = true; return;
		default: break;
	}
	if (hint < 0)
	{
		m_bSwitchWanted = true;
		return;
	}
	// The chain that will be playing follows the knob.
	LiveChain& chain = m_Chain[m_bSwitching ? 1 - m_nChain : m_nChain];
	// A circuit's knob that jumps far in one point is another sound: the way between would be
	// heard as a sweep.
	if (hint == 0 && !m_bSwitching)
	{
		const int which = uId == kIdGain ? 0 : 1;
		const bool circuitKnob = uId == kIdGain || uId == kIdBass || uId == kIdTreble ||
		                         uId == kIdMids || uId == kIdSlopeShift;
		if (circuitKnob)
		{
			double knobs[4];
			currentKnobs (which, knobs);
			const double range[4] = {1.0, 1.0, 1.0, 3.75}; // slope shift 0.25..4
			for (int i = 0; i < (which == 0 ? 1 : 4); ++i)
				if (std::fabs (knobs[i] - chain.knobs[which].to[i]) > kJumpFraction * range[i])
				{
					m_bSwitchWanted = true;
					return;
				}
		}
	}
	switch (uId)
	{
		case kIdCab:
		case kIdMicrophone:
		case kIdMicDistance:
		case kIdMicPosition:
		case kIdMicEnvironment:
		case kIdSession:
		case kIdWidth:
		case kIdVolLo:
		case kIdVolHi:
		case kIdCabSw: m_bCabinetStale = true; return;
		default: break;
	}
	// The levels are heard at once: while the other chain comes in, in the one that plays too.
	const bool level = uId == kIdTrim || uId == kIdVolume || uId == kIdCabVolL || uId == kIdCabVolR;
	if (level && m_bSwitching)
		followControl (m_Chain[m_nChain], uId, glide);
	// What shapes a catching chain's memory waits for the catch-up's end; the gains after its
	// cabinet shape only what is heard, which it is not before then, and follow at once.
	if (m_bPreRolling && (uId == kIdTrim || !level))
	{
		m_bFollowWanted = true;
		return;
	}
	followControl (chain, uId, glide);
}

void CDozizOvivEraZiza::followControl (LiveChain& chain, uint32_t uId, int glide)
{
	switch (uId)
	{
		case kIdGain: glideKnobs (chain, 0, glide); break;
		case kIdBass:
		case kIdTreble:
		case kIdMids:
		case kIdSlopeShift: glideKnobs (chain, 1, glide); break;
		case kIdPush1:
		case kIdOverdrive: chain.drive[0].to (double (m_fPush1 * m_fOverdrive), glide); break;
		case kIdPush2: chain.drive[1].to (m_fPush2, glide); break;
		case kIdPush3: chain.drive[2].to (m_fPush3, glide); break;
		case kIdPAPush: chain.powerDrive.to (m_fPAPush, glide); break;
		case kIdTrim: chain.trim.to (m_fTrim, glide); break;
		case kIdVolume: chain.volume.to (m_fVolume, glide); break;
		case kIdCabVolL: chain.cabVolume[0].to (m_fCabVolL, glide); break;
		case kIdCabVolR: chain.cabVolume[1].to (m_fCabVolR, glide); break;
		default: break;
	}
}

void CDozizOvivEraZiza::renewStaleResponses ()
{
	LiveChain& chain = m_Chain[m_bSwitching ? 1 - m_nChain : m_nChain];
	// One response waiting at a time: it is the settings when the crossfade under way began,
	// and follows that one at once. A catching chain's cabinet takes a change once it has
	// caught up: when its frames run depends on who runs them.
	if (chain.channel[0].cabinet->waiting () || m_CabinetJob.chain || m_bPreRolling)
		return;
	m_bCabinetStale = false;
	startCabinetJob (chain, m_nFadeBlocks);
}

void CDozizOvivEraZiza::startSwitch ()
{
	// The resting chain takes every setting as it now stands. Its filters' memory cannot be the
	// playing chain's (other circuits hold other states): it starts from silence well before the
	// switch and catches up on the input since.
	LiveChain& next = m_Chain[1 - m_nChain];
	resetPowerStage (next);
	m_Plan.start = m_nCatchNext = m_nFrame - m_nPreRollFrames;
	// It ends where hearing kCatchUpRate frames per frame would, the last frame it hears the
	// one it ends in; its cabinet hears the stretch before that.
	m_nCatchFrames = (m_nPreRollFrames - 1) / (kCatchUpRate - 1) + 1;
	const int64_t end = m_nFrame + m_nCatchFrames;
	m_Plan.whole = std::max (m_Plan.start, end - m_nTailFrames);
	m_Plan.channels = m_nLiveChannels;
	m_nCatchDone = 0;
	// The levels are taken soon after the start, once the fast parts have settled.
	m_Plan.levelEnd = m_Plan.start + m_nLevelSkip + m_nLevelFrames;
	m_nCatchWork = catchWorkBefore (end);
	// Its cabinets hear nothing until the last stretch: each is cleared and given its new
	// response a few taps a frame, the response transformed a few partitions a block ahead of the
	// input that reaches them, rather than all at once here.
	takeSettings (next);
	startCabinetJob (next, 0, true);
	m_bCabinetStale = false;
	m_bSwitchWanted = false;
	m_bFollowWanted = false;
	m_bSwitching = true;
	m_bPreRolling = true;
	// Its preamp is cleared and designed, and the frames before this one heard, by the worker
	// if it is free; by this thread once it gives up waiting.
	m_bWorkerHelps = false;
	m_bNextBuilt = false;
	++m_uTicket;
	if (m_Worker.running () && m_bJobTaken.load (std::memory_order_acquire))
	{
		copySettings (m_JobChain, next);
		// Its cabinets' responses go with it: this thread only takes them from the bank.
		m_Job.cabinet = m_eCabSw == 0;
		if (m_Job.cabinet)
		{
			for (int k = 0; k < 2; ++k)
			{
				takeCabinetSource (k, m_pJobSource.get ());
				m_Job.sourceTaps[k] = m_nSourceTaps[k];
				m_Job.taps[k] =
				    std::min (m_pResampler->length (m_nSourceTaps[k]), m_nCabinetCapacity);
			}
			m_CabinetJob.sourced = m_CabinetJob.byWorker = true;
		}
		m_Job.plan = m_Plan;
		m_Job.last = std::min (m_nFrame - 1, m_Plan.whole - 1);
		m_Job.ticket = m_uTicket;
		m_Job.csr = _mm_getcsr ();
		m_bJobTaken.store (false, std::memory_order_release);
		m_Worker.post (m_uTicket);
		m_bWorkerHelps = true;
	}
	else
	{
		m_Worker.supersede (m_uTicket);
		buildPreamp (next);
		m_bNextBuilt = true;
	}
}

void CDozizOvivEraZiza::copySettings (LiveChain& to, const LiveChain& from)
{
	std::copy_n (from.knobs, 2, to.knobs);
	to.tsModel = from.tsModel;
	to.gsModel = from.gsModel;
	to.guitarType = from.guitarType;
	std::copy_n (from.drive, 3, to.drive);
	to.powerDrive = from.powerDrive;
	to.trim = from.trim;
	to.volume = from.volume;
	std::copy_n (from.cabVolume, 2, to.cabVolume);
	to.vintMod = from.vintMod;
}

void CDozizOvivEraZiza::copyPreamp (LiveChain& to, const LiveChain& from)
{
	*to.oversampler = *from.oversampler;
	std::copy_n (from.circuit, kCircuits, to.circuit);
	std::copy_n (from.stage, 3, to.stage);
	std::copy_n (from.band, 3, to.band);
	to.dcBlocker = from.dcBlocker;
	std::copy_n (from.drive, 3, to.drive);
	to.trim = from.trim;
	to.vintMod = from.vintMod;
	std::copy_n (from.level, kCircuits + 1, to.level);
	to.levelWeight = from.levelWeight;
}

void CDozizOvivEraZiza::workCatchUp (void* engine)
{
	static_cast<CDozizOvivEraZiza*> (engine)->workCatchUp ();
}

void CDozizOvivEraZiza::workCatchUp ()
{
	if (m_bJobTaken.load (std::memory_order_acquire))
		return;
	copySettings (m_WorkChain, m_JobChain);
	const CatchJob job = m_Job;
	const int table = CabinetBank::kTableLength;
	if (job.cabinet)
		std::copy_n (m_pJobSource.get (), 2 * table, m_pWorkSource.get ());
	m_bJobTaken.store (true, std::memory_order_release);
	if (m_Worker.posted () != job.ticket)
		return;
	// The audio thread's rounding and flushing, for its bits.
	const unsigned csr = _mm_getcsr ();
	_mm_setcsr (job.csr);
	if (job.cabinet)
		for (int k = 0; k < 2; ++k)
			m_pResampler->processRange (m_pWorkSource.get () + k * table, job.sourceTaps[k],
			                            m_pWorkResponse.get () + k * m_nCabinetCapacity, 0,
			                            job.taps[k]);
	buildPreamp (m_WorkChain);
	// Given up once superseded, or once the audio thread may have written over frames read.
	bool intact = true;
	auto wanted = [&] (int64_t from) {
		// Ring frames read before are as written before the frame loaded here (the fence pairs
		// with publishHeardFrame's).
		std::atomic_thread_fence (std::memory_order_acquire);
		return m_Worker.posted () == job.ticket &&
		       m_nHeardFrame.load (std::memory_order_relaxed) < from + m_nPreRollRing;
	};
	double z[2];
	for (int64_t from = job.plan.start; intact && from <= job.last; from += kWorkerChunk)
	{
		intact = wanted (from);
		if (!intact)
			break;
		catchUpSpan (m_WorkChain, job.plan, from, std::min (job.last, from + kWorkerChunk - 1), z);
		intact = wanted (from);
	}
	_mm_setcsr (csr);
	if (intact)
		m_uJobDone.store (job.ticket, std::memory_order_release);
}

void CDozizOvivEraZiza::followControls (LiveChain& chain, int glide)
{
	// A ramp already where its control is stays as it is.
	for (const uint32_t uId : {kIdPush1, kIdPush2, kIdPush3, kIdPAPush, kIdTrim})
		followControl (chain, uId, glide);
	for (int which = 0; which < 2; ++which)
	{
		double knobs[4] = {};
		currentKnobs (which, knobs);
		if (!std::equal (knobs, knobs + 4, chain.knobs[which].to))
			glideKnobs (chain, which, glide);
	}
}

int64_t CDozizOvivEraZiza::catchWorkBefore (int64_t frame) const
{
	if (frame <= m_Plan.whole)
		return (frame - m_Plan.start) * kPreampWork;
	return (m_Plan.whole - m_Plan.start) * kPreampWork + (frame - m_Plan.whole) * kWholeWork;
}

int64_t CDozizOvivEraZiza::catchFrameFor (int64_t work) const
{
	const int64_t preamp = (m_Plan.whole - m_Plan.start) * kPreampWork;
	if (work <= preamp)
		return m_Plan.start + work / kPreampWork - 1;
	return m_Plan.whole + (work - preamp) / kWholeWork - 1;
}

double CDozizOvivEraZiza::levelWeight (const CatchPlan& plan, int64_t frame) const
{
	// A Hann window over the stretch before the switch: a plain mean over a stretch that is no
	// whole number of periods keeps a good part of the waveform.
	const int64_t first = plan.levelEnd - m_nLevelFrames;
	if (frame < first || frame >= plan.levelEnd)
		return 0.0;
	const double phase = std::numbers::pi * (double (frame - first) + 0.5) / m_nLevelFrames;
	return std::sin (phase) * std::sin (phase);
}

void CDozizOvivEraZiza::settleLevels (LiveChain& chain, const CatchPlan& plan)
{
	// What the catching chain's slowest parts would hold had it always played: the DC blocker
	// and the circuits' terms slower than the catch-up lets settle hold their input's level.
	if (!(chain.levelWeight > 0.0))
		return;
	const __m128d scale = _mm_set1_pd (1.0 / chain.levelWeight);
	const double slow = 1.0 / kSlowTermSeconds;
	const double samples = double (plan.levelEnd - plan.start) * m_nFactor;
	for (int c = 0; c < kCircuits; ++c)
		chain.circuit[c].settleSlowTerms (_mm_mul_pd (chain.level[c], scale), slow, samples);
	// The DC blocker started from silence is ahead by its input's level, decaying.
	DcBlocker& dc = chain.dcBlocker;
	const double decay = std::pow (dc.r, samples);
	dc.y1 = _mm_sub_pd (
	    dc.y1, _mm_mul_pd (chain.level[kCircuits], _mm_mul_pd (scale, _mm_set1_pd (decay))));
}

void CDozizOvivEraZiza::beginLiveFrame ()
{
	if (m_bReloadWanted)
	{
		m_bReloadWanted = m_bSwitchWanted = m_bCabinetStale = false;
		loadChain (m_Chain[m_nChain]);
		for (auto& channel : m_Chain[m_nChain].channel)
			channel.cabinet->reset ();
	}
	++m_nFrame;
	publishHeardFrame ();
	m_bCatching = false;
	if (m_bRested)
	{
		// Back from a rest: what the chain holds is the sound from before it. A new chain
		// catches up on the input since; the host layer plays the input until then.
		m_bRested = false;
		m_bSwitching = m_bPreRolling = false;
		m_Crossfade.jump (0.0);
		m_bSwitchWanted = m_bResuming = true;
	}
	if (m_bSwitchWanted && !m_bSwitching)
		startSwitch ();
	if (m_bCabinetStale)
		renewStaleResponses ();
	if (m_CabinetJob.chain)
		advanceCabinetJob (kCabinetTapsPerFrame);
	m_Crossfade.advance ();
	for (auto& chain : m_Chain)
	{
		if (chain.knobs[0].left > 0 || chain.knobs[1].left > 0)
			if ((m_nFrame % kKnobStepFrames) == 0 || chain.knobs[0].left < kKnobStepFrames ||
			    chain.knobs[1].left < kKnobStepFrames)
				advanceKnobs (chain);
		for (Ramp* r : {&chain.drive[0], &chain.drive[1], &chain.drive[2], &chain.powerDrive,
		                &chain.trim, &chain.volume, &chain.cabVolume[0], &chain.cabVolume[1]})
			r->advance ();
	}
	if (!m_bSwitching)
		return;
	if (m_bPreRolling)
	{
		LiveChain& next = m_Chain[1 - m_nChain];
		m_bCatching = true;
		++m_nCatchDone;
		// While the worker helps, m_Job is what was posted: this thread alone writes it.
		if (m_bWorkerHelps && m_uJobDone.load (std::memory_order_acquire) == m_Job.ticket)
		{
			// The worker's frames, unless this thread has gone past them.
			m_bWorkerHelps = false;
			if (m_nCatchNext <= m_Job.last)
			{
				copyPreamp (next, m_WorkChain);
				m_bNextBuilt = true;
				m_nCatchNext = m_Job.last + 1;
				++m_nTakeovers;
			}
			// Unless this thread has finished them, or another job has begun since.
			if (m_CabinetJob.chain == &next && m_CabinetJob.sourced)
			{
				// Its cabinets as this thread would have made them, in force from their first
				// sample as for a fresh convolver.
				for (int k = 0; k < 2; ++k)
				{
					CLiveConvolver& cabinet = *next.channel[k].cabinet;
					cabinet.reset ();
					cabinet.setResponse (m_pWorkResponse.get () + k * m_nCabinetCapacity,
					                     m_Job.taps[k], 0);
				}
				m_CabinetJob.chain = nullptr;
			}
		}
		m_nCatchFrom = m_nCatchNext;
		if (m_nCatchDone >= m_nCatchFrames)
			m_nCatchTo = m_nFrame;
		else if (m_bWorkerHelps && m_nCatchDone <= m_nWorkerWait)
			m_nCatchTo = m_nCatchNext - 1;
		else
		{
			// An even share of the work left over the frames left. Its cabinet hears it once
			// its response is whole: making it whole at once would cost this block.
			const int64_t done = catchWorkBefore (m_nCatchNext);
			const int64_t share = (m_nCatchWork - done) / (m_nCatchFrames - m_nCatchDone + 1);
			m_nCatchTo = std::min (catchFrameFor (done + share), m_nFrame);
			if (m_CabinetJob.chain == &next)
				m_nCatchTo = std::min (m_nCatchTo, m_Plan.whole - 1);
			m_nCatchTo = std::max (m_nCatchTo, m_nCatchNext - 1);
		}
		if (m_bWorkerHelps && m_nCatchDone > m_nWorkerWait)
			// Not there in time: this thread starts on its own, its cabinets too.
			m_CabinetJob.byWorker = false;
		if (!m_bNextBuilt && m_nCatchTo >= m_nCatchNext)
		{
			buildPreamp (next);
			m_bNextBuilt = true;
		}
		m_nCatchNext = m_nCatchTo + 1;
		if (m_bWorkerHelps && m_nCatchNext > m_Job.last)
		{
			// Done without it: it need not go on.
			m_bWorkerHelps = false;
			m_Worker.supersede (++m_uTicket);
		}
		if (m_nCatchDone >= m_nCatchFrames)
		{
			// Caught up within this frame: from here on the new chain plays along, and follows
			// what moved meanwhile. (With the worker's help it may have caught up before, and
			// played along unheard.)
			m_bPreRolling = false;
			if (m_bFollowWanted)
			{
				m_bFollowWanted = false;
				followControls (next, static_cast<int> (kFadeSeconds * m_nSampleRate));
			}
			m_Crossfade.to (1.0, m_bResuming ? 1 : static_cast<int> (kFadeSeconds * m_nSampleRate));
			m_bResuming = false;
		}
	}
	else if (m_Crossfade.left == 0)
	{
		// Faded over: the new chain plays on alone.
		m_nChain = 1 - m_nChain;
		m_Crossfade.jump (0.0);
		m_bSwitching = false;
	}
}

template <class Measure>
void CDozizOvivEraZiza::runPreampStages (LiveChain& chain, __m128d* v, int n, bool oneChannel,
                                         Measure&& measure)
{
	auto circuit = [&] (int c) {
		measure (c);
		chain.circuit[c].processPairs (v, n);
	};
	auto shape = [&] (CCurvePair& curve, double drive) {
		shapeSamples (curve, v, n, _mm_set1_pd (drive), oneChannel);
	};
	const bool vintMod = chain.vintMod != 0;
	circuit (kCathode);
	shape (chain.stage[0], chain.drive[0].value);
	chain.band[0].processPairs (v, n);
	circuit (kGainNetwork);
	if (!vintMod)
		circuit (kToneStack);
	// With the tone stack at the end of the preamp, half the drive into stage 2.
	shape (chain.stage[1], chain.drive[1].value * (vintMod ? 0.5 : 1.0));
	chain.band[1].processPairs (v, n);
	circuit (kCoupling);
	shape (chain.stage[2], chain.drive[2].value);
	chain.band[2].processPairs (v, n);
	if (vintMod)
	{
		circuit (kToneStack);
		for (int i = 0; i < n; ++i)
			v[i] = _mm_mul_pd (v[i], _mm_set1_pd (2.0));
	}
	measure (kCircuits);
	for (int i = 0; i < n; ++i)
		v[i] = chain.dcBlocker.process (v[i]);
}

template <int kChannels, bool kMeasure>
void CDozizOvivEraZiza::runLiveChain (LiveChain& chain, const double* x, double* y, bool whole,
                                      double weight)
{
	// Stage by stage over the frame's inner samples: each part's state stays in registers and the
	// parts' recurrences overlap, where sample by sample through the whole chain they would wait
	// on each other.
	const int n = m_nFactor;
	const __m128d w = _mm_set1_pd (weight);
	if constexpr (kMeasure)
		chain.levelWeight += weight * m_nFactor;
	const double trim = chain.trim.value;
	const __m128d* up =
	    chain.oversampler->up (_mm_set_pd (kChannels == 2 ? x[1] * trim : 0.0, x[0] * trim));
	alignas (16) __m128d v[CIirOversampler::kMaxFactor];
	for (int i = 0; i < n; ++i)
		v[i] = up[i];
	// The input level of circuit c, when measuring.
	runPreampStages (chain, v, n, kChannels == 1, [&] (int c) {
		if constexpr (kMeasure)
			for (int i = 0; i < n; ++i)
				chain.level[c] = _mm_add_pd (chain.level[c], _mm_mul_pd (w, v[i]));
	});
	if (!whole)
	{
		for (int k = 0; k < kChannels; ++k)
			y[k] = 0.0;
		return;
	}
	const __m128d powerDrive = _mm_set1_pd (chain.powerDrive.value);
	const __m128d makeUp = _mm_set1_pd (1.0 / std::sqrt (chain.powerDrive.value));
	alignas (16) __m128d power[CIirOversampler::kMaxBlock];
	for (int i = 0; i < n; ++i)
		v[i] = _mm_mul_pd (v[i], powerDrive);
	chain.powerRate->up (v, n, power);
	shapeSamples (chain.power, power, 2 * n, _mm_set1_pd (1.0), kChannels == 1);
	for (int i = 0; i < 2 * n; ++i)
		power[i] = _mm_mul_pd (power[i], makeUp);
	chain.powerRate->down (power, n, v);
	double down[2];
	_mm_storeu_pd (down, chain.oversampler->down (v));
	for (int k = 0; k < kChannels; ++k)
	{
		LiveChannel& ch = chain.channel[k];
		// The anti-aliased curves average over each step: a gentle slope down at the top of the
		// band, which this lifts back.
		const double lifted = m_dLift0 * down[k] - m_dLift1 * ch.lastDown;
		ch.lastDown = down[k];
		CLiveConvolver& cabinet = *ch.cabinet;
		cabinet.processSample (lifted);
		y[k] = cabinet.output () * chain.volume.value * chain.cabVolume[k].value;
	}
}

void CDozizOvivEraZiza::runLiveChain (LiveChain& chain, const double* x, double* y, int channels,
                                      bool whole, double weight)
{
	if (weight > 0.0)
	{
		if (channels == 2)
			runLiveChain<2, true> (chain, x, y, whole, weight);
		else
			runLiveChain<1, true> (chain, x, y, whole, weight);
	}
	else if (channels == 2)
		runLiveChain<2, false> (chain, x, y, whole, 0.0);
	else
		runLiveChain<1, false> (chain, x, y, whole, 0.0);
}

void CDozizOvivEraZiza::runPreamp (LiveChain& chain, int64_t first, int count, int channels)
{
	const int n = count * m_nFactor;
	const double trim = chain.trim.value;
	alignas (16) __m128d x[CIirOversampler::kMaxBlock];
	alignas (16) __m128d v[CIirOversampler::kMaxBlock];
	for (int f = 0; f < count; ++f)
	{
		const int64_t i = first + f;
		x[f] = _mm_set_pd (channels == 2 ? pastInput (1, i) * trim : 0.0, pastInput (0, i) * trim);
	}
	chain.oversampler->up (x, count, v);
	runPreampStages (chain, v, n, channels == 1, [] (int) {});
}

void CDozizOvivEraZiza::publishHeardFrame ()
{
	// Before the frame's input is written over an old one: a worker that reads the new input
	// sees this frame too.
	m_nHeardFrame.store (m_nFrame, std::memory_order_relaxed);
	std::atomic_thread_fence (std::memory_order_release);
}

double CDozizOvivEraZiza::pastInput (int channel, int64_t frame) const
{
	// The worker reads the ring while the audio thread writes further on.
	return std::atomic_ref<double> (m_pPreRoll[channel][frame & (m_nPreRollRing - 1)])
	    .load (std::memory_order_relaxed);
}

void CDozizOvivEraZiza::keepInput (int channel, double x)
{
	std::atomic_ref<double> (m_pPreRoll[channel][m_nFrame & (m_nPreRollRing - 1)])
	    .store (x, std::memory_order_relaxed);
}

void CDozizOvivEraZiza::listenLiveFrame (const double* x, int channels)
{
	++m_nFrame;
	publishHeardFrame ();
	m_nLiveChannels = channels;
	for (int k = 0; k < channels; ++k)
		keepInput (k, x[k]);
	m_bRested = true;
}

void CDozizOvivEraZiza::catchUpSpan (LiveChain& chain, const CatchPlan& plan, int64_t from,
                                     int64_t to, double* z)
{
	// Frames that neither reach the cabinet nor are measured go several at a time.
	const int64_t levelFrom = plan.levelEnd - m_nLevelFrames;
	const int most = CIirOversampler::kMaxBlock / m_nFactor;
	for (int64_t i = from; i <= to;)
	{
		int64_t end = std::min ({to + 1, i + most, plan.whole});
		if (i < plan.levelEnd)
			end = std::min (end, levelFrom);
		if (end > i)
		{
			runPreamp (chain, i, static_cast<int> (end - i), plan.channels);
			i = end;
			continue;
		}
		const double past[2] = {pastInput (0, i), plan.channels == 2 ? pastInput (1, i) : 0.0};
		runLiveChain (chain, past, z, plan.channels, i >= plan.whole, levelWeight (plan, i));
		if (i == plan.levelEnd - 1)
			settleLevels (chain, plan);
		++i;
	}
}

void CDozizOvivEraZiza::runLiveFrame (const double* x, float* out, int channels)
{
	m_nLiveChannels = channels;
	for (int k = 0; k < channels; ++k)
		keepInput (k, x[k]);
	double y[2];
	runLiveChain (m_Chain[m_nChain], x, y, channels, true);
	if (m_bSwitching)
	{
		LiveChain& next = m_Chain[1 - m_nChain];
		double z[2] = {0.0, 0.0};
		bool caughtUp = true;
		if (m_bCatching)
		{
			// Its cabinet hears it from here on: the response must be whole by then.
			if (m_CabinetJob.chain == &next && m_nCatchTo >= m_Plan.whole)
			{
				m_CabinetJob.byWorker = false;
				advanceCabinetJob (std::numeric_limits<int>::max ());
			}
			catchUpSpan (next, m_Plan, m_nCatchFrom, m_nCatchTo, z);
			// Not caught up yet: the crossfade has not begun.
			caughtUp = !m_bPreRolling;
		}
		else
			runLiveChain (next, x, z, channels, true);
		if (caughtUp)
			for (int k = 0; k < channels; ++k)
				y[k] += m_Crossfade.value * (z[k] - y[k]);
	}
	for (int k = 0; k < channels; ++k)
		out[k] = static_cast<float> (y[k]);
}

} // namespace Ferrowind::Engine

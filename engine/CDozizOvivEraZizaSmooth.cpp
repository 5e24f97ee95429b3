// The anti-aliased quality: valve and power stages oversampled, knobs that change responses by
// crossfade and gains by ramp, and changes of model, arrangement or preset made by running a
// second chain in with the new settings and crossfading the two.

#include "engine/CDozizOvivEraZiza.h"

#include "engine/AmpControlIds.h"

#include "dsp/CCabConvolver.h"
#include "dsp/CCircuitFir.h"
#include "dsp/CDcBlocker.h"
#include "dsp/CFadingConvolver.h"
#include "dsp/COversampler.h"
#include "dsp/CPowerShaper.h"
#include "dsp/CTubeShaper.h"

#include <algorithm>
#include <cmath>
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
	kCabinet, // the bit after the circuits in the stale set
};

constexpr unsigned kCathodeModel = 2;
constexpr unsigned kCouplingModel = 1;

// A gain that jumped (a single host point) glides there in this long, and a response or a chain
// is crossfaded in this long: short enough to follow a hand, long enough to leave nothing of its
// own in the sound.
constexpr double kFadeSeconds = 0.01;
// A new chain runs this long beyond its delay before it is faded in, for its filters to fill.
constexpr double kRunInSeconds = 0.015;
// A new arrangement hears this many frames from before the switch: its four circuit filters in
// series, its stages' delays and then the stretch its DC blocker's level is measured over. The
// power stage and cabinet come in for the last kTailFrames only.
constexpr int kPreRollFrames = 6144;
constexpr int kLevelFrames = 1024;
constexpr int kTailFrames = 2048;
// Frames it hears per frame while it catches up: a bounded cost for about 30 ms at 48 kHz.
constexpr int kCatchUpRate = 6;

// A memoryless stage at the oversampled rate, with gains in front of it and behind it: applied up
// there, a change of them reaches the output at one instant, band-limited on the way down.
double shape (COversampler& oversampler, CTableShaper& shaper, double x, double drive,
              double makeUp = 1.0)
{
	const double* up = oversampler.up (x);
	double top[COversampler::kMaxFactor];
	for (int i = 0; i < oversampler.factor (); ++i)
	{
		shaper.process (up[i] * drive);
		top[i] = shaper.output () * makeUp;
	}
	return oversampler.down (top);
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

double CDozizOvivEraZiza::DcBlocker::process (double x)
{
	y1 = r * y1 + x - x1;
	x1 = x;
	return y1;
}

int CDozizOvivEraZiza::smoothLatency () const
{
	// The cabinet's delay stays when "Cab Sw" bypasses it: the switch is a crossfade.
	const SmoothChannel& ch = m_Chain[0].channel[0];
	int latency = ch.cabinet->latency () + ch.power->latency ();
	for (const auto& circuit : ch.circuit)
		latency += circuit->latency ();
	for (const auto& stage : ch.stage)
		latency += stage->latency ();
	return latency;
}

void CDozizOvivEraZiza::resetSmoothHistory (SmoothChain& chain)
{
	for (auto& channel : chain.channel)
	{
		for (auto& circuit : channel.circuit)
			circuit->reset ();
		channel.cabinet->reset ();
		for (auto& stage : channel.stage)
			stage->reset ();
		channel.power->reset ();
		// The coefficients of CDcBlocker for 5 Hz.
		channel.dcBlocker = DcBlocker {1.0 - 5.0 * 6.2831853072 / m_nSampleRate, 0.0, 0.0};
	}
}

void CDozizOvivEraZiza::loadChain (SmoothChain& chain, int fadeBlocks)
{
	// Every response as the controls stand, synthesised on channel 0's blocks (the circuits are
	// the same on both channels); the cabinets differ by channel.
	m_pCathode[0]->selectCathodeModel (kCathodeModel, m_fGuitarType, m_nSampleRate);
	m_pGainNetwork[0]->selectGainNetwork (m_fGSModel, m_fGuitarType, m_fGain, m_nSampleRate);
	m_pToneStack[0]->selectToneStack (m_fTSModel, m_fGuitarType, m_fTreble, m_fMids, m_fBass,
	                                  m_fSlopeShift, m_nSampleRate);
	m_pCoupling[0]->selectCouplingModel (kCouplingModel, m_fGuitarType, m_nSampleRate);
	const CCircuitFir* circuits[kCircuits] = {m_pCathode[0].get (), m_pGainNetwork[0].get (),
	                                          m_pToneStack[0].get (), m_pCoupling[0].get ()};
	const int program = cabinetProgram ();
	const double bypass = 1.0;
	for (int k = 0; k < 2; ++k)
	{
		SmoothChannel& ch = chain.channel[k];
		for (int c = 0; c < kCircuits; ++c)
			ch.circuit[c]->setResponse (circuits[c]->workingResponse (),
			                            circuits[c]->responseLength (), fadeBlocks);
		if (m_eCabSw != 0)
		{
			ch.cabinet->setResponse (&bypass, 1, fadeBlocks);
			continue;
		}
		m_pCabinet[k]->loadProgram (program, m_nSampleRate);
		m_pCabinet[k]->setComponentGains (m_fVolFB, m_fVolLR, m_fVolCF);
		ch.cabinet->setResponse (m_pCabinet[k]->workingResponse (),
		                         m_pCabinet[k]->responseLength (), fadeBlocks);
	}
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

void CDozizOvivEraZiza::configureSmooth ()
{
	const double blocks =
	    kFadeSeconds * m_nSampleRate / m_Chain[0].channel[0].cabinet->blockLength ();
	m_nFadeBlocks = std::max (2, static_cast<int> (std::lround (blocks)));
	for (auto& chain : m_Chain)
		resetSmoothHistory (chain);
	m_nChain = 0;
	loadChain (m_Chain[0], 0);
	m_uStale = 0;
	m_bSwitchWanted = m_bSwitching = false;
	m_nRunIn = 0;
	m_Crossfade.jump (0.0);
	// Before the first frame the input was silent.
	for (auto& ring : m_pPreRoll)
		std::fill_n (ring.get (), kPreRollRing, 0.0);
	m_nFrame = kPreRollRing;
	m_bPreRolling = m_bCatching = false;
}

void CDozizOvivEraZiza::smoothControlChanged (uint32_t uId)
{
	// How long the host says this value takes to arrive: a ramp, a single point (0), or a jump
	// of a preset or a state (-1).
	const int hint = m_nOptions[kOptionRampFrames];
	const int glide = hint > 0 ? hint : static_cast<int> (kFadeSeconds * m_nSampleRate);
	switch (uId)
	{
		case kIdPAPush: m_fPAPushRoot = std::sqrt (m_fPAPush); break;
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
	SmoothChain& chain = m_Chain[m_bSwitching ? 1 - m_nChain : m_nChain];
	switch (uId)
	{
		case kIdGain: m_uStale |= 1u << kGainNetwork; break;
		case kIdBass:
		case kIdTreble:
		case kIdMids:
		case kIdSlopeShift: m_uStale |= 1u << kToneStack; break;
		case kIdCab:
		case kIdMicrophone:
		case kIdMicDistance:
		case kIdMicPosition:
		case kIdMicEnvironment:
		case kIdSession:
		case kIdWidth:
		case kIdVolLo:
		case kIdVolHi:
		case kIdCabSw: m_uStale |= 1u << kCabinet; break;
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
	SmoothChain& chain = m_Chain[m_bSwitching ? 1 - m_nChain : m_nChain];
	const int fade = m_nFadeBlocks;
	for (int c = 0; c < kCircuits; ++c)
	{
		// One response waiting at a time: it is the knob's position when the crossfade under way
		// began, and follows that one at once.
		if (!(m_uStale & (1u << c)) || chain.channel[0].circuit[c]->waiting ())
			continue;
		m_uStale &= ~(1u << c);
		CCircuitFir* fir = nullptr;
		if (c == kGainNetwork)
		{
			fir = m_pGainNetwork[0].get ();
			fir->selectGainNetwork (m_fGSModel, m_fGuitarType, m_fGain, m_nSampleRate);
		}
		else if (c == kToneStack)
		{
			fir = m_pToneStack[0].get ();
			fir->selectToneStack (m_fTSModel, m_fGuitarType, m_fTreble, m_fMids, m_fBass,
			                      m_fSlopeShift, m_nSampleRate);
		}
		else
			continue; // the cathode and coupling change with a switch only
		for (auto& channel : chain.channel)
			channel.circuit[c]->setResponse (fir->workingResponse (), fir->responseLength (), fade);
	}
	if ((m_uStale & (1u << kCabinet)) && !chain.channel[0].cabinet->waiting ())
	{
		m_uStale &= ~(1u << kCabinet);
		const int program = cabinetProgram ();
		const double bypass = 1.0;
		for (int k = 0; k < 2; ++k)
		{
			if (m_eCabSw != 0)
			{
				chain.channel[k].cabinet->setResponse (&bypass, 1, fade);
				continue;
			}
			m_pCabinet[k]->loadProgram (program, m_nSampleRate);
			m_pCabinet[k]->setComponentGains (m_fVolFB, m_fVolLR, m_fVolCF);
			chain.channel[k].cabinet->setResponse (m_pCabinet[k]->workingResponse (),
			                                       m_pCabinet[k]->responseLength (), fade);
		}
	}
}

void CDozizOvivEraZiza::startSwitch ()
{
	// The resting chain takes every setting as it now stands, and the playing one's memory: its
	// filters hear the signal's past at once, and only that past's passage through the old
	// settings has to pass.
	SmoothChain& next = m_Chain[1 - m_nChain];
	const SmoothChain& now = m_Chain[m_nChain];
	m_bPreRolling = m_uVintMod != now.vintMod;
	if (m_bPreRolling)
	{
		// Another arrangement hears other signals from the second valve stage on: it starts
		// from silence before the switch and catches up on the input since.
		resetSmoothHistory (next);
		for (auto& channel : next.channel)
			channel.levelSum = channel.levelWeight = 0.0;
		m_nCatchNext = m_nFrame - kPreRollFrames;
		m_nLevelEnd = m_nFrame;
	}
	else
		for (int k = 0; k < 2; ++k)
		{
			SmoothChannel& to = next.channel[k];
			const SmoothChannel& from = now.channel[k];
			for (int c = 0; c < kCircuits; ++c)
				to.circuit[c]->copyHistory (*from.circuit[c]);
			for (int s = 0; s < 3; ++s)
				to.stage[s]->copyHistory (*from.stage[s]);
			to.cabinet->copyHistory (*from.cabinet);
			to.power->copyHistory (*from.power);
			to.dcBlocker = from.dcBlocker;
		}
	loadChain (next, 0);
	m_uStale = 0;
	m_bSwitchWanted = false;
	m_bSwitching = true;
	m_nRunIn =
	    m_bPreRolling ? 0 : smoothLatency () + static_cast<int> (kRunInSeconds * m_nSampleRate);
}

void CDozizOvivEraZiza::catchUpLevel (SmoothChannel& channel, int64_t frame)
{
	// A Hann window over the stretch before the switch: a plain mean over a stretch that is no
	// whole number of periods keeps a good part of the waveform. At its end the DC blocker is
	// given that level, the one it would have come to had it always heard this chain.
	const int64_t first = m_nLevelEnd - kLevelFrames;
	if (frame < first || frame >= m_nLevelEnd)
		return;
	const double phase = std::numbers::pi * (double (frame - first) + 0.5) / kLevelFrames;
	const double weight = std::sin (phase) * std::sin (phase);
	DcBlocker& dc = channel.dcBlocker;
	channel.levelSum += weight * dc.x1;
	channel.levelWeight += weight;
	if (frame == m_nLevelEnd - 1)
		dc.y1 = dc.x1 - channel.levelSum / channel.levelWeight;
}

void CDozizOvivEraZiza::beginSmoothFrame ()
{
	++m_nFrame;
	m_bCatching = false;
	if (m_bSwitchWanted && !m_bSwitching)
		startSwitch ();
	if (m_uStale)
		renewStaleResponses ();
	m_Crossfade.advance ();
	for (auto& chain : m_Chain)
	{
		for (Ramp* r : {&chain.drive[0], &chain.drive[1], &chain.drive[2], &chain.powerDrive,
		                &chain.trim, &chain.volume, &chain.cabVolume[0], &chain.cabVolume[1]})
			r->advance ();
	}
	if (!m_bSwitching)
		return;
	if (m_bPreRolling)
	{
		m_bCatching = true;
		m_nCatchFrom = m_nCatchNext;
		m_nCatchTo = std::min (m_nCatchNext + kCatchUpRate - 1, m_nFrame);
		m_nCatchNext = m_nCatchTo + 1;
		if (m_nCatchTo == m_nFrame)
		{
			// Caught up within this frame: from here on the new chain plays along.
			m_bPreRolling = false;
			m_Crossfade.to (1.0, static_cast<int> (kFadeSeconds * m_nSampleRate));
		}
	}
	else if (m_nRunIn > 0)
	{
		if (--m_nRunIn == 0)
			m_Crossfade.to (1.0, static_cast<int> (kFadeSeconds * m_nSampleRate));
	}
	else if (m_Crossfade.left == 0)
	{
		// Faded over: the new chain plays on alone.
		m_nChain = 1 - m_nChain;
		m_Crossfade.jump (0.0);
		m_bSwitching = false;
	}
}

double CDozizOvivEraZiza::runSmoothChain (SmoothChain& chain, int k, double x, bool whole)
{
	SmoothChannel& ch = chain.channel[k];
	CFadingConvolver& cathode = *ch.circuit[kCathode];
	CFadingConvolver& gainNetwork = *ch.circuit[kGainNetwork];
	CFadingConvolver& toneStack = *ch.circuit[kToneStack];
	CFadingConvolver& coupling = *ch.circuit[kCoupling];
	cathode.processSample (x * chain.trim.value);
	double y = shape (*ch.stage[0], *m_pTubeStage1[k], cathode.output (), chain.drive[0].value);
	gainNetwork.processSample (y);
	y = gainNetwork.output ();
	if (chain.vintMod == 0)
	{
		toneStack.processSample (y);
		y = shape (*ch.stage[1], *m_pTubeStage2[k], toneStack.output (), chain.drive[1].value);
		coupling.processSample (y);
		y = shape (*ch.stage[2], *m_pTubeStage3[k], coupling.output (), chain.drive[2].value);
	}
	else
	{
		// The tone stack moves to the end of the preamp: half the drive into stage 2.
		y = shape (*ch.stage[1], *m_pTubeStage2[k], y, chain.drive[1].value * 0.5);
		coupling.processSample (y);
		y = shape (*ch.stage[2], *m_pTubeStage3[k], coupling.output (), chain.drive[2].value);
		toneStack.processSample (y);
		y = toneStack.output () * 2.0;
	}
	y = ch.dcBlocker.process (y);
	if (!whole)
		return 0.0;
	const double drive = chain.powerDrive.value;
	y = shape (*ch.power, *m_pPowerAmp[k], y, drive, 1.0 / std::sqrt (drive));
	ch.cabinet->processSample (y);
	return ch.cabinet->output ();
}

float CDozizOvivEraZiza::runAntiAliasedChain (int k, double x)
{
	m_pPreRoll[k][m_nFrame & (kPreRollRing - 1)] = x;
	SmoothChain& now = m_Chain[m_nChain];
	double y = runSmoothChain (now, k, x) * now.volume.value * now.cabVolume[k].value;
	if (!m_bSwitching)
		return static_cast<float> (y);
	SmoothChain& next = m_Chain[1 - m_nChain];
	double z = 0.0;
	if (m_bCatching)
	{
		const double* ring = m_pPreRoll[k].get ();
		for (int64_t i = m_nCatchFrom; i <= m_nCatchTo; ++i)
		{
			z = runSmoothChain (next, k, ring[i & (kPreRollRing - 1)],
			                    i >= m_nLevelEnd - kTailFrames);
			catchUpLevel (next.channel[k], i);
		}
		// Not caught up yet: the crossfade has not begun.
		if (m_nCatchTo != m_nFrame)
			return static_cast<float> (y);
	}
	else
		z = runSmoothChain (next, k, x);
	z *= next.volume.value * next.cabVolume[k].value;
	y += m_Crossfade.value * (z - y);
	return static_cast<float> (y);
}

} // namespace Ferrowind::Engine

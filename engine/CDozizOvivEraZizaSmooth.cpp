// The anti-aliased quality: valve and power stages oversampled, circuit and cabinet responses
// that change by crossfade, gains that ramp, and the one change of structure ("VintMod Sw")
// made while the output is faded out.

#include "engine/CDozizOvivEraZiza.h"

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

constexpr uint32_t kIdGain = 0;
constexpr uint32_t kIdPush1 = 1;
constexpr uint32_t kIdPush2 = 2;
constexpr uint32_t kIdPush3 = 3;
constexpr uint32_t kIdVolume = 12;
constexpr uint32_t kIdBass = 22;
constexpr uint32_t kIdTreble = 23;
constexpr uint32_t kIdTrim = 24;
constexpr uint32_t kIdCab = 25;
constexpr uint32_t kIdWidth = 26;
constexpr uint32_t kIdVolLo = 27;
constexpr uint32_t kIdVolHi = 28;
constexpr uint32_t kIdMids = 32;
constexpr uint32_t kIdSlopeShift = 33;
constexpr uint32_t kIdCabVolL = 100;
constexpr uint32_t kIdCabVolR = 101;
constexpr uint32_t kIdTSModel = 102;
constexpr uint32_t kIdGuitarType = 103;
constexpr uint32_t kIdCabSw = 104;
constexpr uint32_t kIdOverdrive = 105;
constexpr uint32_t kIdGSModel = 109;
constexpr uint32_t kIdMicrophone = 110;
constexpr uint32_t kIdMicDistance = 111;
constexpr uint32_t kIdMicPosition = 112;
constexpr uint32_t kIdVintMod = 113;
constexpr uint32_t kIdPAPush = 114;
constexpr uint32_t kIdMicEnvironment = 115;
constexpr uint32_t kIdSession = 116;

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

// A gain that jumped (a preset, a state, a single host point) glides there in this long, and a
// response or an arrangement is crossfaded in this long: short enough to follow a hand, long
// enough to leave nothing of its own in the sound.
constexpr double kFadeSeconds = 0.01;
// A new arrangement runs this long before it is faded in, for its filters to fill.
constexpr double kRunInSeconds = 0.012;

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

CFadingConvolver& CDozizOvivEraZiza::SmoothChannel::circuit (int c, int stretchIndex)
{
	switch (c)
	{
		case kCathode: return *cathode;
		case kGainNetwork: return *gainNetwork;
		case kToneStack: return *stretch[stretchIndex].toneStack;
		default: return *stretch[stretchIndex].coupling;
	}
}

int CDozizOvivEraZiza::smoothLatency () const
{
	// The cabinet's delay stays when "Cab Sw" bypasses it: the switch is a crossfade.
	const SmoothChannel& ch = m_Smooth[0];
	const Stretch& st = ch.stretch[0];
	return ch.cathode->latency () + ch.gainNetwork->latency () + st.toneStack->latency () +
	       st.coupling->latency () + ch.cabinet->latency () + ch.stage1->latency () +
	       st.stage2->latency () + st.stage3->latency () + ch.power->latency ();
}

void CDozizOvivEraZiza::resetSmoothHistory ()
{
	for (auto& channel : m_Smooth)
	{
		for (CFadingConvolver* c :
		     {channel.cathode.get (), channel.gainNetwork.get (), channel.cabinet.get ()})
			c->reset ();
		channel.stage1->reset ();
		channel.power->reset ();
		for (auto& stretch : channel.stretch)
		{
			stretch.toneStack->reset ();
			stretch.coupling->reset ();
			stretch.stage2->reset ();
			stretch.stage3->reset ();
		}
	}
}

void CDozizOvivEraZiza::configureSmooth ()
{
	// The blocks above hold the responses for this rate: they enter at once, on a clean history.
	resetSmoothHistory ();
	const double blocks = kFadeSeconds * m_nSampleRate / m_Smooth[0].cabinet->blockLength ();
	m_nFadeBlocks = std::max (2, static_cast<int> (std::lround (blocks)));
	m_uStale = 0;
	for (int k = 0; k < 2; ++k)
	{
		CCircuitFir* circuits[kCircuits] = {m_pCathode[k].get (), m_pGainNetwork[k].get (),
		                                    m_pToneStack[k].get (), m_pCoupling[k].get ()};
		for (int c = 0; c < kCircuits; ++c)
			for (int s = 0; s < 2; ++s)
				m_Smooth[k].circuit (c, s).setResponse (circuits[c]->workingResponse (),
				                                        circuits[c]->responseLength (), 0);
		const double bypass = 1.0;
		if (m_eCabSw == 0)
			m_Smooth[k].cabinet->setResponse (m_pCabinet[k]->workingResponse (),
			                                  m_pCabinet[k]->responseLength (), 0);
		else
			m_Smooth[k].cabinet->setResponse (&bypass, 1, 0);
	}
	m_Drive1.jump (double (m_fPush1 * m_fOverdrive));
	m_Drive2.jump (m_fPush2);
	m_Drive3.jump (m_fPush3);
	m_PowerDrive.jump (m_fPAPush);
	m_TrimRamp.jump (m_fTrim);
	m_VolumeRamp.jump (m_fVolume);
	m_CabVolume[0].jump (m_fCabVolL);
	m_CabVolume[1].jump (m_fCabVolR);
	m_nStretch = 0;
	m_uVintModInUse = m_uVintMod;
	m_bRearranging = false;
	m_nRunIn = 0;
	m_Crossfade.jump (0.0);
}

void CDozizOvivEraZiza::smoothControlChanged (uint32_t uId)
{
	// How long the host says this value takes to arrive; without a word from it, a glide.
	const int hint = m_nOptions[kOptionRampFrames];
	const int glide = hint > 0 ? hint : static_cast<int> (kFadeSeconds * m_nSampleRate);
	switch (uId)
	{
		case kIdGain:
		case kIdGSModel: m_uStale |= 1u << kGainNetwork; break;
		case kIdBass:
		case kIdTreble:
		case kIdMids:
		case kIdSlopeShift:
		case kIdTSModel: m_uStale |= 1u << kToneStack; break;
		case kIdGuitarType:
			m_uStale |=
			    (1u << kCathode) | (1u << kGainNetwork) | (1u << kToneStack) | (1u << kCoupling);
			break;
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
		case kIdOverdrive: m_Drive1.to (double (m_fPush1 * m_fOverdrive), glide); break;
		case kIdPush2: m_Drive2.to (m_fPush2, glide); break;
		case kIdPush3: m_Drive3.to (m_fPush3, glide); break;
		case kIdPAPush:
			m_fPAPushRoot = std::sqrt (m_fPAPush);
			m_PowerDrive.to (m_fPAPush, glide);
			break;
		case kIdTrim: m_TrimRamp.to (m_fTrim, glide); break;
		case kIdVolume: m_VolumeRamp.to (m_fVolume, glide); break;
		case kIdCabVolL: m_CabVolume[0].to (m_fCabVolL, glide); break;
		case kIdCabVolR: m_CabVolume[1].to (m_fCabVolR, glide); break;
		default: break;
	}
}

void CDozizOvivEraZiza::renewStaleResponses ()
{
	// Synthesised on channel 0's blocks, which serve both channels: the circuits are the same.
	// The resting stretch takes the response as it is, for its next run-in.
	const int fade = m_nFadeBlocks;
	for (int c = 0; c < kCircuits; ++c)
	{
		// One response waiting at a time: it is the knob's position when the crossfade under way
		// began, and follows that one at once.
		if (!(m_uStale & (1u << c)) || m_Smooth[0].circuit (c, m_nStretch).waiting ())
			continue;
		m_uStale &= ~(1u << c);
		CCircuitFir* fir = nullptr;
		switch (c)
		{
			case kCathode:
				fir = m_pCathode[0].get ();
				fir->selectCathodeModel (kCathodeModel, m_fGuitarType, m_nSampleRate);
				break;
			case kGainNetwork:
				fir = m_pGainNetwork[0].get ();
				fir->selectGainNetwork (m_fGSModel, m_fGuitarType, m_fGain, m_nSampleRate);
				break;
			case kToneStack:
				fir = m_pToneStack[0].get ();
				fir->selectToneStack (m_fTSModel, m_fGuitarType, m_fTreble, m_fMids, m_fBass,
				                      m_fSlopeShift, m_nSampleRate);
				break;
			default:
				fir = m_pCoupling[0].get ();
				fir->selectCouplingModel (kCouplingModel, m_fGuitarType, m_nSampleRate);
				break;
		}
		for (auto& channel : m_Smooth)
		{
			channel.circuit (c, m_nStretch)
			    .setResponse (fir->workingResponse (), fir->responseLength (), fade);
			if (c == kToneStack || c == kCoupling)
				channel.circuit (c, 1 - m_nStretch)
				    .setResponse (fir->workingResponse (), fir->responseLength (),
				                  m_bRearranging ? fade : 0);
		}
	}
	if ((m_uStale & (1u << kCabinet)) && !m_Smooth[0].cabinet->waiting ())
	{
		m_uStale &= ~(1u << kCabinet);
		const int program = cabinetProgram ();
		const double bypass = 1.0;
		for (int k = 0; k < 2; ++k)
		{
			if (m_eCabSw != 0)
			{
				m_Smooth[k].cabinet->setResponse (&bypass, 1, fade);
				continue;
			}
			m_pCabinet[k]->loadProgram (program, m_nSampleRate);
			m_pCabinet[k]->setComponentGains (m_fVolFB, m_fVolLR, m_fVolCF);
			m_Smooth[k].cabinet->setResponse (m_pCabinet[k]->workingResponse (),
			                                  m_pCabinet[k]->responseLength (), fade);
		}
	}
}

void CDozizOvivEraZiza::beginRearranging ()
{
	// The resting stretch starts from silence with the responses in use and runs in beside the
	// one that plays.
	m_bRearranging = true;
	m_uVintModInUse = m_uVintMod;
	m_nRunIn = static_cast<int> (kRunInSeconds * m_nSampleRate);
	for (auto& channel : m_Smooth)
	{
		Stretch& st = channel.stretch[1 - m_nStretch];
		st.toneStack->reset ();
		st.coupling->reset ();
		st.stage2->reset ();
		st.stage3->reset ();
	}
}

void CDozizOvivEraZiza::beginSmoothFrame ()
{
	if (m_uStale)
		renewStaleResponses ();
	for (Ramp* r : {&m_Drive1, &m_Drive2, &m_Drive3, &m_PowerDrive, &m_TrimRamp, &m_VolumeRamp,
	                &m_CabVolume[0], &m_CabVolume[1], &m_Crossfade})
		r->advance ();

	if (!m_bRearranging)
	{
		if (m_uVintMod != m_uVintModInUse)
			beginRearranging ();
		return;
	}
	if (m_nRunIn > 0)
	{
		if (--m_nRunIn == 0)
			m_Crossfade.to (1.0, static_cast<int> (kFadeSeconds * m_nSampleRate));
	}
	else if (m_Crossfade.left == 0)
	{
		// Faded over: the new stretch plays on alone.
		m_nStretch = 1 - m_nStretch;
		m_Crossfade.jump (0.0);
		m_bRearranging = false;
	}
}

double CDozizOvivEraZiza::runStretch (int k, const Stretch& st, uint32_t vintMod, double y)
{
	if (vintMod == 0)
	{
		st.toneStack->processSample (y);
		y = shape (*st.stage2, *m_pTubeStage2[k], st.toneStack->output (), m_Drive2.value);
		st.coupling->processSample (y);
		return shape (*st.stage3, *m_pTubeStage3[k], st.coupling->output (), m_Drive3.value);
	}
	// The tone stack moves to the end of the preamp: half the drive into stage 2.
	y = shape (*st.stage2, *m_pTubeStage2[k], y, m_Drive2.value * 0.5);
	st.coupling->processSample (y);
	y = shape (*st.stage3, *m_pTubeStage3[k], st.coupling->output (), m_Drive3.value);
	st.toneStack->processSample (y);
	return st.toneStack->output () * 2.0;
}

float CDozizOvivEraZiza::runAntiAliasedChain (int k, double x)
{
	SmoothChannel& ch = m_Smooth[k];
	ch.cathode->processSample (x * m_TrimRamp.value);
	double y = shape (*ch.stage1, *m_pTubeStage1[k], ch.cathode->output (), m_Drive1.value);
	ch.gainNetwork->processSample (y);
	y = ch.gainNetwork->output ();
	if (m_bRearranging)
	{
		const double now = runStretch (k, ch.stretch[m_nStretch], 1 - m_uVintModInUse, y);
		const double next = runStretch (k, ch.stretch[1 - m_nStretch], m_uVintModInUse, y);
		// Raised cosine over the linear ramp.
		const double g = 0.5 - 0.5 * std::cos (std::numbers::pi * m_Crossfade.value);
		y = now + g * (next - now);
	}
	else
		y = runStretch (k, ch.stretch[m_nStretch], m_uVintModInUse, y);
	m_pDcBlocker[k]->process (y);
	const double drive = m_PowerDrive.value;
	y = shape (*ch.power, *m_pPowerAmp[k], m_pDcBlocker[k]->output (), drive,
	           1.0 / std::sqrt (drive));
	ch.cabinet->processSample (y);
	y = ch.cabinet->output ();
	return static_cast<float> (y * m_VolumeRamp.value * m_CabVolume[k].value);
}

} // namespace Ferrowind::Engine

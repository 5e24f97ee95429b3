// The amplifier's blocks: construction, configuration for a sample rate, the per-frame chain and
// the reaction to control changes.

#include "engine/CDozizOvivEraZiza.h"

#include "engine/AmpControlIds.h"

#include "dsp/CCabConvolver.h"
#include "dsp/CCircuitFir.h"
#include "dsp/CDcBlocker.h"
#include "dsp/CIirOversampler.h"
#include "dsp/CLiveConvolver.h"
#include "dsp/CResponseResampler.h"
#include "dsp/CPowerShaper.h"
#include "dsp/CTubeShaper.h"
#include "dsp/CabinetBankLayout.h"
#include "resources/CabinetBank.h"

#include <algorithm>
#include <cmath>

namespace Ferrowind::Engine {

using namespace Ferrowind::Dsp;

namespace {
// Circuit filters: N taps synthesised, partitions of 64; the cabinet: 1,024 taps in 32s.
constexpr int kCircuitTaps = 2048;
constexpr int kCircuitPartition = 64;
constexpr int kCabinetTaps = Ferrowind::CabinetBank::kTableLength;
constexpr int kCabinetPartition = 32;

// The cathode network is modelled the same on both channels.
constexpr unsigned kCathodeModel = 2;
constexpr unsigned kCouplingModel = 1;

constexpr double kDcCutoffHz = 5.0;

// Inputs this small are silence; they must not feed denormals into the chain.
constexpr double kSilence = 1e-12;
// Far beyond any real signal (1 is full scale).
constexpr double kLoudest = 1e3;
} // namespace

CDozizOvivEraZiza::CDozizOvivEraZiza ()
{
	using Role = CCircuitFir::CircuitRole;
	for (auto& dc : m_pDcBlocker)
	{
		dc = std::make_unique<CDcBlocker> ();
		dc->setCutoff (kDcCutoffHz, 44100.0);
	}
	for (int k = 0; k < 2; ++k)
		m_pTubeStage1[k] = std::make_unique<CTubeShaper> (101);
	for (int k = 0; k < 2; ++k)
		m_pTubeStage2[k] = std::make_unique<CTubeShaper> (101);
	for (int k = 0; k < 2; ++k)
		m_pTubeStage3[k] = std::make_unique<CTubeShaper> (101);
	for (auto& power : m_pPowerAmp)
		power = std::make_unique<CPowerShaper> (51);
	for (int k = 0; k < 2; ++k)
		m_pCabinet[k] =
		    std::make_unique<CCabConvolver> (ferrowind_cabinet_bank, 0, m_nSampleRate, k,
		                                     kCabinetTaps, kCabinetTaps, kCabinetPartition, 0);
	for (int k = 0; k < 2; ++k)
		m_pToneStack[k] = std::make_unique<CCircuitFir> (
		    0.5, 0.5, 0.5, m_nSampleRate, k, kCircuitTaps, kCircuitTaps, kCircuitPartition, 0);
	for (int k = 0; k < 2; ++k)
		m_pGainNetwork[k] = std::make_unique<CCircuitFir> (
		    Role::GainNetwork, m_nSampleRate, k, kCircuitTaps, kCircuitTaps, kCircuitPartition, 0);
	for (int k = 0; k < 2; ++k)
		m_pCathode[k] = std::make_unique<CCircuitFir> (
		    Role::Cathode, m_nSampleRate, 0, kCircuitTaps, kCircuitTaps, kCircuitPartition, 0);
	for (int k = 0; k < 2; ++k)
		m_pCoupling[k] = std::make_unique<CCircuitFir> (
		    Role::Coupling, m_nSampleRate, k, kCircuitTaps, kCircuitTaps, kCircuitPartition, 0);
	buildControls ();

	m_pszPlugInName = "FerrowindVThree";
	m_bHasEditor = true;
	m_bOutputOnly = false;
	m_bWantAllMidi = false;
	updateLatency ();
}

CDozizOvivEraZiza::~CDozizOvivEraZiza ()
{
	// Before the chains it works on go.
	m_Worker.stop ();
}

int CDozizOvivEraZiza::chainLatency () const
{
	if (m_bAntiAliased)
		return liveLatency ();
	int latency = m_pCathode[0]->latency () + m_pGainNetwork[0]->latency () +
	              m_pToneStack[0]->latency () + m_pCoupling[0]->latency ();
	if (m_eCabSw == 0)
		latency += m_pCabinet[0]->latency ();
	return latency;
}

void CDozizOvivEraZiza::updateLatency ()
{
	// The host reports this delay so that the track stays aligned with the rest of the mix.
	m_fOptions[kOptionLatency] = float (chainLatency ());
}

void CDozizOvivEraZiza::selectToneStacks ()
{
	for (auto& toneStack : m_pToneStack)
		toneStack->selectToneStack (m_fTSModel, m_fGuitarType, m_fTreble, m_fMids, m_fBass,
		                            m_fSlopeShift, m_nSampleRate);
}

void CDozizOvivEraZiza::selectGainNetworks ()
{
	for (auto& network : m_pGainNetwork)
		network->selectGainNetwork (m_fGSModel, m_fGuitarType, m_fGain, m_nSampleRate);
}

void CDozizOvivEraZiza::selectCathodes ()
{
	for (auto& cathode : m_pCathode)
		cathode->selectCathodeModel (kCathodeModel, m_fGuitarType, m_nSampleRate);
}

void CDozizOvivEraZiza::selectCouplings ()
{
	for (auto& coupling : m_pCoupling)
		coupling->selectCouplingModel (kCouplingModel, m_fGuitarType, m_nSampleRate);
}

void CDozizOvivEraZiza::loadCabinets ()
{
	const int program = cabinetProgram ();
	for (auto& cabinet : m_pCabinet)
		cabinet->loadProgram (program, m_nSampleRate);
}

void CDozizOvivEraZiza::configureBlocks (bool bFirstTime)
{
	// What the worker reads is sized and cleared here.
	m_Worker.stop ();
	m_bAntiAliased = antiAliased ();
	m_fPAPushRoot = std::sqrt (m_fPAPush);
	for (auto& dc : m_pDcBlocker)
		dc->setCutoff (kDcCutoffHz, m_nSampleRate);
	for (int k = 0; k < 2; ++k)
	{
		if (bFirstTime)
		{
			m_pTubeStage1[k]->init ();
			m_pTubeStage2[k]->init ();
			m_pTubeStage3[k]->init ();
		}
		else
		{
			m_pTubeStage1[k]->selectCurve (0);
			m_pTubeStage2[k]->selectCurve (1);
			m_pTubeStage3[k]->selectCurve (2);
		}
	}
	selectCathodes ();
	selectGainNetworks ();
	selectToneStacks ();
	selectCouplings ();
	for (int k = 0; k < 2; ++k)
	{
		for (CCircuitFir* fir : {m_pCathode[k].get (), m_pGainNetwork[k].get (),
		                         m_pToneStack[k].get (), m_pCoupling[k].get ()})
		{
			fir->setDecay (0, m_nSampleRate);
			fir->setGain (1.0);
		}
		if (bFirstTime)
			m_pPowerAmp[k]->reset ();
		else
			m_pPowerAmp[k]->selectCurve (0);
	}
	loadCabinets ();
	for (auto& cabinet : m_pCabinet)
	{
		if (bFirstTime)
			cabinet->setComponentDecay (0, 0, 0, m_nSampleRate);
		cabinet->setComponentGains (m_fVolFB, m_fVolLR, m_fVolCF);
	}
	m_fMeterValueINL = m_fMeterValueOUTL = m_fMeterValueINR = m_fMeterValueOUTR = 0.0f;
	m_nOptions[kOptionResumeFrames] = 0;
	if (m_bAntiAliased)
		configureLive ();
	updateLatency ();
}

bool CDozizOvivEraZiza::setUp ()
{
	// Flush-to-zero is set by the host layer on its audio thread for each block; the thread
	// calling setUp is the host's main thread, whose mode is not ours to change.
	configureBlocks (true);
	return true;
}

bool CDozizOvivEraZiza::prepare ()
{
	configureBlocks (false);
	clearHistories ();
	// Processing follows: the live chain's catch-ups get their worker. Without one they still
	// work, on the audio thread alone.
	if (m_bAntiAliased)
		m_Worker.start (&CDozizOvivEraZiza::workCatchUp, this);
	return CPlugIn::prepare ();
}

void CDozizOvivEraZiza::clearHistories ()
{
	// Hosts deactivate on transport stops, rate changes and offline bounces and expect a clean
	// start: nothing of the audio before may sound after. The DC blockers were cleared with
	// their cutoff; the shapers hold no memory.
	for (int k = 0; k < 2; ++k)
	{
		m_pCathode[k]->clearHistory ();
		m_pGainNetwork[k]->clearHistory ();
		m_pToneStack[k]->clearHistory ();
		m_pCoupling[k]->clearHistory ();
		m_pCabinet[k]->clearHistory ();
	}
}

float CDozizOvivEraZiza::runChain (int k, double x)
{
	double y = x * double (m_fPush1 * m_fOverdrive);
	m_pCathode[k]->processSample (y);
	m_pTubeStage1[k]->process (m_pCathode[k]->output ());
	m_pGainNetwork[k]->processSample (m_pTubeStage1[k]->output ());
	y = m_pGainNetwork[k]->output ();
	if (m_uVintMod == 0)
	{
		m_pToneStack[k]->processSample (y);
		m_pTubeStage2[k]->process (m_pToneStack[k]->output () * m_fPush2);
		m_pCoupling[k]->processSample (m_pTubeStage2[k]->output ());
		m_pTubeStage3[k]->process (m_pCoupling[k]->output () * m_fPush3);
		y = m_pTubeStage3[k]->output ();
	}
	else
	{
		// The tone stack moves to the end of the preamp: half the drive into stage 2.
		m_pTubeStage2[k]->process (y * double (m_fPush2 * 0.5f));
		m_pCoupling[k]->processSample (m_pTubeStage2[k]->output ());
		m_pTubeStage3[k]->process (m_pCoupling[k]->output () * m_fPush3);
		m_pToneStack[k]->processSample (m_pTubeStage3[k]->output ());
		y = m_pToneStack[k]->output () * 2.0;
	}
	m_pDcBlocker[k]->process (y);
	m_pPowerAmp[k]->process (m_pDcBlocker[k]->output () * m_fPAPush);
	y = m_pPowerAmp[k]->output () / m_fPAPushRoot;
	if (m_eCabSw == 0)
	{
		m_pCabinet[k]->processSample (y);
		y = m_pCabinet[k]->output ();
	}
	const float fCabVol = k == 0 ? m_fCabVolL : m_fCabVolR;
	return float (y) * m_fVolume * fCabVol;
}

namespace {
// Silence, and anything that is not a number, enters the chain as exact zero: neither may reach
// the filter and convolution histories. Absurdly loud input is held to a bound the shapers'
// linear extrapolation can carry without overflowing.
double chainInput (float s, float fTrim)
{
	if (!(std::fabs (s) >= kSilence) || !std::isfinite (s))
		return 0.0;
	const float x = s * fTrim;
	return std::isfinite (x) ? std::clamp (double (x), -kLoudest, kLoudest)
	                         : std::copysign (kLoudest, double (x));
}
} // namespace

bool CDozizOvivEraZiza::processFrame (const float* pIn, float* pOut, uint32_t uInChannels,
                                      uint32_t uOutChannels)
{
	// Bypassed, the live chain only hears the input: when the bypass ends it catches up on it
	// instead of playing on from what it heard before.
	const bool bResting = m_bAntiAliased && m_nOptions[kOptionResting] != 0;
	if (!bResting)
		smoothControls ();
	if (m_bAntiAliased && !bResting)
		beginLiveFrame ();

	m_fMeterValueINL = float (double (m_fTrim) * 1.4 * pIn[0]);
	float s = pIn[0];
	if (m_fStereoMono == 1 && m_fLeftRight != 0 && uInChannels != 1)
		s = pIn[1];
	else if (m_fStereoMono != 0 && m_fStereoMono != 1 && uInChannels != 1)
		s = pIn[1];
	// The anti-aliased chain ramps the trim itself.
	const float fTrim = m_bAntiAliased ? 1.0f : m_fTrim;
	const bool bStereo = uInChannels == 2 && uOutChannels == 2;
	if (m_bAntiAliased)
	{
		// Both channels at once: the live chain runs them side by side.
		double x[2] = {chainInput (s, fTrim), 0.0};
		if (bStereo)
		{
			m_fMeterValueINR = float (double (m_fTrim) * 1.4 * pIn[1]);
			float r = pIn[0];
			if (m_fStereoMono == 0 || (m_fStereoMono == 1 && m_fLeftRight == 1))
				r = pIn[1];
			x[1] = chainInput (r, fTrim);
		}
		if (bResting)
		{
			listenLiveFrame (x, bStereo ? 2 : 1);
			pOut[0] = 0.0f;
			if (uOutChannels == 2)
				pOut[1] = 0.0f;
			return true;
		}
		float y[2];
		runLiveFrame (x, y, bStereo ? 2 : 1);
		pOut[0] = y[0];
		m_fMeterValueOUTL = pOut[0];
		if (bStereo)
		{
			pOut[1] = y[1];
			m_fMeterValueOUTR = pOut[1];
		}
		else if (uInChannels == 1 && uOutChannels == 2)
			pOut[1] = pOut[0];
		return true;
	}
	pOut[0] = runChain (0, chainInput (s, fTrim));
	m_fMeterValueOUTL = pOut[0];

	if (uInChannels == 1)
	{
		if (uOutChannels == 2)
			pOut[1] = pOut[0];
		return true;
	}
	if (bStereo)
	{
		m_fMeterValueINR = float (double (m_fTrim) * 1.4 * pIn[1]);
		float r = pIn[0];
		if (m_fStereoMono == 0 || (m_fStereoMono == 1 && m_fLeftRight == 1))
			r = pIn[1];
		pOut[1] = runChain (1, chainInput (r, fTrim));
		m_fMeterValueOUTR = pOut[1];
	}
	return true;
}

bool CDozizOvivEraZiza::controlChanged (uint32_t uId)
{
	if (m_bAntiAliased)
	{
		liveControlChanged (uId);
		return true;
	}
	switch (uId)
	{
		case kIdGain:
		case kIdGSModel: selectGainNetworks (); break;
		case kIdBass:
		case kIdTreble:
		case kIdMids:
		case kIdSlopeShift:
		case kIdTSModel: selectToneStacks (); break;
		case kIdWidth:
		case kIdVolLo:
		case kIdVolHi:
			for (auto& cabinet : m_pCabinet)
				cabinet->setComponentGains (m_fVolFB, m_fVolLR, m_fVolCF);
			break;
		case kIdGuitarType:
			selectToneStacks ();
			selectGainNetworks ();
			selectCathodes ();
			// The coupling networks follow too, so that a reopened project sounds as it was saved.
			selectCouplings ();
			break;
		case kIdPAPush: m_fPAPushRoot = std::sqrt (m_fPAPush); break;
		case kIdCab:
		case kIdMicrophone:
		case kIdMicDistance:
		case kIdMicPosition:
		case kIdMicEnvironment:
		case kIdSession: loadCabinets (); break;
		case kIdCabSw: updateLatency (); break;
		default: break;
	}
	return true;
}

} // namespace Ferrowind::Engine

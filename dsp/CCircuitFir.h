#pragma once

#include "dsp/BRFFT.h"
#include "dsp/CPartitionedConvolver.h"
#include "dsp/TransferFunction.h"

#include <memory>

namespace Ferrowind::Dsp {

// Linear stage of the valve preamplifier: a mono FIR whose response is synthesised from an
// analogue circuit model, run by per-sample partitioned convolution (latency 2L - 1, 127 samples
// at L = 64). working[i] = window[i] * gain * synthesised[i] for taps start .. end - 1.
//
// Silent until setDecay has been called (the window is zero after construction). Expects finite
// input; the engine replaces non-finite samples at the chain input.
class CCircuitFir : public CPartitionedConvolver
{
public:
	// The network roles; the tone stack has its own constructor with the knob positions.
	enum class CircuitRole
	{
		ToneStack,
		GainNetwork,
		Cathode,
		Coupling
	};

	// Tone-stack role.
	CCircuitFir (double treble, double mids, double bass, int sampleRate, int channel,
	             int responseLength, int irLength, int partitionLength, int start);
	// Gain-network, cathode or coupling role (ToneStack here means the tone stack with knobs at 0.5).
	CCircuitFir (CircuitRole role, int sampleRate, int channel, int responseLength, int irLength,
	             int partitionLength, int start);
	~CCircuitFir ();

	// window[i] = exp(-i * rate / sampleRate) for taps start .. end - 1, then reload.
	void setDecay (double rate, int sampleRate);
	// gain = g, then reload.
	void setGain (double g);

	// Model selection: synthesise the model's response at the sample rate and reload. guitarType 1
	// is BASS, anything else GUITAR. An unknown model only reloads, keeping the previous response;
	// so does a model whose response would not be finite. Each synthesis costs N/2 evaluations of
	// H and one N-point backward transform, allocates nothing and may run on the audio thread.
	void selectToneStack (int tsModel, int guitarType, double treble, double mids, double bass,
	                      double slopeShift, int sampleRate);
	void selectCathodeModel (int model, int guitarType, int sampleRate);
	// "LG" (gsModel 6) is no filter: the response becomes the single tap `gain`.
	void selectGainNetwork (int gsModel, int guitarType, double gain, int sampleRate);
	void selectCouplingModel (int model, int guitarType, int sampleRate);

	// Installs a synthesised response: taps 0..count-1 (at most N), the rest 0, then reload.
	void setSynthesisedResponse (const double* taps, int count);
	const double* synthesisedResponse () const { return m_pSynthesised.get (); }
	// The bins of the last synthesis; bins 0..N/2 are overwritten by the backward transform, bins
	// N/2 + 1..N - 1 keep the conjugates of bins N/2 - 1..1.
	const Complex* synthesisedSpectrum () const { return m_pSynthesisedSpectrum.get (); }
	double gain () const { return m_dGain; }
	const double* decayWindow () const { return m_pDecayWindow.get (); }

private:
	CCircuitFir (int channel, int responseLength, int irLength, int partitionLength, int start);

	// The response each role starts with, synthesised from its model.
	void synthesiseInitialResponse (CircuitRole role, double treble, double mids, double bass,
	                                int sampleRate);
	// Frequency sampling of h at N bins, backward transform, taps 0..N/2 - 1 times the model's
	// scale; the rest zero. Keeps the previous response if the result is not finite.
	void synthesise (const TransferFunction& h, int sampleRate);
	void reload ();
	void reset ();

	double m_dGain;
	std::unique_ptr<double[]> m_pDecayWindow;
	// Working area of the synthesis: N bins and the N-point backward transform.
	std::unique_ptr<Complex[]> m_pSynthesisedSpectrum;
	BRFFT m_synthesisTransform;
	int m_nSynthesisedLength;
	std::unique_ptr<double[]> m_pSynthesised;
};

} // namespace Ferrowind::Dsp

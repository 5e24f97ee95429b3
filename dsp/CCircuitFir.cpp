/*
 * Turns a circuit model's transfer function into FIR taps by sampling it on an N-bin frequency
 * grid and running a backward transform, then writes window times gain times taps into the
 * convolver's working buffer. Each public constructor delegates to the private one, which
 * allocates the window, spectrum and tap buffers at the response length and clears them, then
 * synthesises its role's starting response. Every select, setter and synthesis ends in reload, so
 * the working buffer follows the latest taps, window and gain. A failed model lookup or a
 * non-finite synthesis still reloads, keeping the previous taps.
 */
#include "dsp/CCircuitFir.h"

#include "dsp/StageNetworkModels.h"
#include "dsp/ToneStackModels.h"

#include <algorithm>
#include <cmath>

namespace Ferrowind::Dsp {

CCircuitFir::CCircuitFir (int channel, int responseLength, int irLength, int partitionLength,
                          int start)
: CPartitionedConvolver (channel, responseLength, irLength, partitionLength, start), m_dGain (1.0),
  m_pDecayWindow (std::make_unique<double[]> (responseLength)),
  m_pSynthesisedSpectrum (std::make_unique<Complex[]> (responseLength)),
  m_synthesisTransform (responseLength), m_nSynthesisedLength (responseLength),
  m_pSynthesised (std::make_unique<double[]> (responseLength))
{
	reset ();
}

CCircuitFir::CCircuitFir (double treble, double mids, double bass, int sampleRate, int channel,
                          int responseLength, int irLength, int partitionLength, int start)
: CCircuitFir (channel, responseLength, irLength, partitionLength, start)
{
	synthesiseInitialResponse (CircuitRole::ToneStack, treble, mids, bass, sampleRate);
}

CCircuitFir::CCircuitFir (CircuitRole role, int sampleRate, int channel, int responseLength,
                          int irLength, int partitionLength, int start)
: CCircuitFir (channel, responseLength, irLength, partitionLength, start)
{
	// The 0.5 knob positions are read only in the tone-stack case.
	synthesiseInitialResponse (role, 0.5, 0.5, 0.5, sampleRate);
}

CCircuitFir::~CCircuitFir () = default;

void CCircuitFir::reset ()
{
	resetBuffers ();
	std::fill_n (m_pDecayWindow.get (), responseLength (), 0.0);
	std::fill_n (m_pSynthesisedSpectrum.get (), responseLength (), Complex (0.0, 0.0));
}

void CCircuitFir::synthesiseInitialResponse (CircuitRole role, double treble, double mids,
                                             double bass, int sampleRate)
{
	switch (role)
	{
		case CircuitRole::ToneStack:
			// Model 0, guitar type 0 and slope shift 1.0 give the starting tone stack.
			selectToneStack (0, 0, treble, mids, bass, 1.0, sampleRate);
			break;
		case CircuitRole::GainNetwork: selectGainNetwork (0, 0, 1.0, sampleRate); break;
		case CircuitRole::Cathode: selectCathodeModel (0, 0, sampleRate); break;
		case CircuitRole::Coupling: selectCouplingModel (0, 0, sampleRate); break;
	}
}

void CCircuitFir::selectToneStack (int tsModel, int guitarType, double treble, double mids,
                                   double bass, double slopeShift, int sampleRate)
{
	TransferFunction h;
	// When the lookup fails, reload rebuilds the working buffer from the taps already held.
	if (toneStackTransferFunction (tsModel, guitarType, treble, mids, bass, slopeShift, h))
		synthesise (h, sampleRate);
	else
		reload ();
}

void CCircuitFir::selectCathodeModel (int model, int guitarType, int sampleRate)
{
	TransferFunction h;
	if (cathodeTransferFunction (model, guitarType, h))
		synthesise (h, sampleRate);
	else
		reload ();
}

void CCircuitFir::selectGainNetwork (int gsModel, int guitarType, double gain, int sampleRate)
{
	TransferFunction h;
	if (gainNetworkTransferFunction (gsModel, guitarType, gain, h))
	{
		synthesise (h, sampleRate);
	}
	else if (gsModel == kPlainGainNetwork && std::isfinite (gain))
	{
		double* taps = m_pSynthesised.get ();
		std::fill_n (taps, m_nSynthesisedLength, 0.0);
		taps[0] = gain;
		reload ();
	}
	else
	{
		reload ();
	}
}

void CCircuitFir::selectCouplingModel (int model, int guitarType, int sampleRate)
{
	TransferFunction h;
	if (couplingTransferFunction (model, guitarType, h))
		synthesise (h, sampleRate);
	else
		reload ();
}

void CCircuitFir::synthesise (const TransferFunction& h, int sampleRate)
{
	constexpr double kTwoPi = 6.283185307179586;
	constexpr double kBinScale = 0.0004;
	const int N = m_nSynthesisedLength;
	const int half = N / 2;
	Complex* bins = m_pSynthesisedSpectrum.get ();

	// Bin k sits at omega = 2 pi k fs / N: the grid moves with the sample rate.
	const double step =
	    (static_cast<double> (sampleRate) * 0.5) / (static_cast<double> (N) * 0.5) * kTwoPi;
	// Bins 1 to half - 1 and their mirrored conjugates make the spectrum conjugate-symmetric, so
	// its backward transform is real.
	for (int k = 1; k < half; ++k)
	{
		const Complex v = kBinScale * h.evaluate (step * k);
		bins[k] = v;
		bins[N - k] = std::conj (v);
	}
	// The backward transform reads DC and Nyquist as two real bins of their own.
	bins[0] = Complex (kBinScale * h.evaluate (0.0).real (), 0.0);
	// The Nyquist bin is evaluated at step times N/2, which is pi fs.
	bins[half] = Complex (kBinScale * h.evaluate (step * half).real (), 0.0);

	m_synthesisTransform.backward (bins);
	const Complex* t = m_synthesisTransform.timeBuffer ();
	// A NaN or infinity would stay in the convolution's spectral history for good.
	double sum = 0.0;
	// Only the first half is kept, so only it is checked; a single NaN or infinity makes the sum
	// non-finite, and so does an overflowing total.
	for (int n = 0; n < half; ++n)
		sum += t[n].real ();
	if (!std::isfinite (sum))
	{
		reload ();
		return;
	}
	double* taps = m_pSynthesised.get ();
	// The model's scale is applied to the time taps, not to the bins; taps N/2 and up are zeroed.
	for (int n = 0; n < half; ++n)
		taps[n] = h.scale * t[n].real ();
	std::fill (taps + half, taps + N, 0.0);
	reload ();
}

void CCircuitFir::reload ()
{
	double* w = working ();
	const double* synthesised = m_pSynthesised.get ();
	const double* window = m_pDecayWindow.get ();
	// Taps outside startOffset to endOffset - 1 are left as they stand.
	for (int i = startOffset (); i < endOffset (); ++i)
		w[i] = window[i] * m_dGain * synthesised[i];
}

void CCircuitFir::setDecay (double rate, int sampleRate)
{
	// Without a positive sample rate the exponent would be 0/0; such a window stays flat.
	for (int i = startOffset (); i < endOffset (); ++i)
		m_pDecayWindow[i] =
		    sampleRate > 0 ? std::exp (-static_cast<double> (i) * rate / sampleRate) : 1.0;
	reload ();
}

void CCircuitFir::setGain (double g)
{
	m_dGain = g;
	reload ();
}

void CCircuitFir::setSynthesisedResponse (const double* taps, int count)
{
	// A null pointer or a count of zero or less installs all zeros; a count over N keeps the first
	// N taps.
	const int n = taps == nullptr ? 0 : std::clamp (count, 0, m_nSynthesisedLength);
	std::copy_n (taps, n, m_pSynthesised.get ());
	std::fill (m_pSynthesised.get () + n, m_pSynthesised.get () + m_nSynthesisedLength, 0.0);
	reload ();
}

} // namespace Ferrowind::Dsp

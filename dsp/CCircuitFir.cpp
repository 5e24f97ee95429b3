#include "dsp/CCircuitFir.h"

#include <algorithm>
#include <cmath>

CCircuitFir::CCircuitFir(int channel, int responseLength, int irLength, int partitionLength, int start)
    : CPartitionedConvolver(channel, responseLength, irLength, partitionLength, start)
    , m_dGain(1.0)
    , m_pDecayWindow(std::make_unique<double[]>(responseLength))
    , m_pSynthesisedSpectrum(std::make_unique<Complex[]>(responseLength))
    , m_synthesisTransform(responseLength)
    , m_nSynthesisedLength(responseLength)
    , m_pSynthesised(std::make_unique<double[]>(responseLength))
{
    reset();
}

CCircuitFir::CCircuitFir(double treble, double mids, double bass, int sampleRate, int channel, int responseLength,
                         int irLength, int partitionLength, int start)
    : CCircuitFir(channel, responseLength, irLength, partitionLength, start)
{
    synthesiseInitialResponse(CircuitRole::ToneStack, treble, mids, bass, sampleRate);
}

CCircuitFir::CCircuitFir(CircuitRole role, int sampleRate, int channel, int responseLength, int irLength,
                         int partitionLength, int start)
    : CCircuitFir(channel, responseLength, irLength, partitionLength, start)
{
    synthesiseInitialResponse(role, 0.5, 0.5, 0.5, sampleRate);
}

CCircuitFir::~CCircuitFir() = default;

void CCircuitFir::reset()
{
    resetBuffers();
    std::fill_n(m_pDecayWindow.get(), responseLength(), 0.0);
    std::fill_n(m_pSynthesisedSpectrum.get(), responseLength(), Complex(0.0, 0.0));
}

void CCircuitFir::synthesiseInitialResponse(CircuitRole, double, double, double, int)
{
    // The circuit models are not in yet: the synthesised response stays zero.
    reload();
}

void CCircuitFir::reload()
{
    double* w = working();
    const double* synthesised = m_pSynthesised.get();
    const double* window = m_pDecayWindow.get();
    for (int i = startOffset(); i < endOffset(); ++i)
        w[i] = window[i] * m_dGain * synthesised[i];
}

void CCircuitFir::setDecay(double rate, int sampleRate)
{
    // Without a positive sample rate the exponent would be 0/0; such a window stays flat.
    for (int i = startOffset(); i < endOffset(); ++i)
        m_pDecayWindow[i] = sampleRate > 0 ? std::exp(-static_cast<double>(i) * rate / sampleRate) : 1.0;
    reload();
}

void CCircuitFir::setGain(double g)
{
    m_dGain = g;
    reload();
}

void CCircuitFir::setSynthesisedResponse(const double* taps, int count)
{
    const int n = taps == nullptr ? 0 : std::clamp(count, 0, m_nSynthesisedLength);
    std::copy_n(taps, n, m_pSynthesised.get());
    std::fill(m_pSynthesised.get() + n, m_pSynthesised.get() + m_nSynthesisedLength, 0.0);
    reload();
}

#include "dsp/RFFT.h"

#include <cassert>
#include <cmath>
#include <iostream>
#include <utility>

RFFT::RFFT(int size)
    : m_nSize(size < 2 ? 2 : size)
    , m_nHalfSize(m_nSize / 2)
    , m_nStages(0)
{
    // Sizes that are not powers of two give wrong spectra but stay within the buffers.
    assert(size >= 2 && (size & (size - 1)) == 0);
    for (int m = m_nHalfSize; m > 1; m /= 2)
        ++m_nStages;

    const int half = m_nHalfSize;
    const int full = m_nSize;
    m_pTwiddle = std::make_unique<Complex[]>(half + 1);
    m_pTime = std::make_unique<Complex[]>(full);
    m_pFrequency = std::make_unique<Complex[]>(full);
    m_dSize = static_cast<double>(m_nSize);
    m_dBaseAngle = kTwoPi / m_dSize;
    for (int k = 0; k <= half; ++k)
        m_pTwiddle[k] = Complex(std::cos(-k * m_dBaseAngle), std::sin(-k * m_dBaseAngle));

    m_pStageCos = std::make_unique<double[]>(m_nStages + 1);
    m_pStageSin = std::make_unique<double[]>(m_nStages + 1);
    int span = half;
    for (int s = 1; s <= m_nStages; ++s) {
        if (s > 1)
            span /= 2;
        m_pStageCos[s] = std::cos(kTwoPi / span);
        m_pStageSin[s] = std::sin(kTwoPi / span);
    }
}

RFFT::~RFFT() = default;

void RFFT::transform(const Complex*, int) {}
void RFFT::print(int, int) const {}
void RFFT::printAll() const {}
void RFFT::forward(const double*) {}
void RFFT::backward(Complex*) {}

void RFFT::runKernel(Complex* x, int count, double sign)
{
    m_nRadix = 2;
    m_nSpan = count;
    m_dAngleStep = kTwoPi / count;
    for (int s = 1; s <= m_nStages; ++s) {
        if (s > 1)
            m_nSpan /= 2;
        m_nHalfSpan = m_nSpan / 2;
        // exp(sign * i 2 pi / span); the twiddle is accumulated by multiplication within the stage.
        m_stepTwiddle = Complex(m_pStageCos[s], sign * m_pStageSin[s]);
        m_runningTwiddle = Complex(1.0, 0.0);
        for (int j = 0; j < m_nHalfSpan; ++j) {
            for (int idx = j; idx < count; idx += m_nSpan) {
                const Complex a = x[idx];
                const Complex b = x[idx + m_nHalfSpan];
                x[idx + m_nHalfSpan] = mul(a - b, m_runningTwiddle);
                x[idx] = a + b;
            }
            m_runningTwiddle = mul(m_runningTwiddle, m_stepTwiddle);
        }
    }

    int j = 0;
    for (int i = 0; i < count; ++i) {
        if (i < j)
            std::swap(x[i], x[j]);
        int m = count / 2;
        while (m > 0 && m <= j) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}

void RFFT::listBuffer(char letter, const Complex* buffer, int first, int count) const
{
    if (first < 0 || count <= 0 || count > m_nSize - first)
        return;
    for (int i = first; i < first + count; ++i)
        std::cout << letter << "[" << i << "] = (" << buffer[i].real() << "," << buffer[i].imag() << ")"
                  << std::endl;
}

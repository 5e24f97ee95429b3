#pragma once

#include <complex>
#include <cstddef>
#include <memory>

// Frequency-domain delay line of the per-sample partitioned convolution: for one bin per call it
// stores the newest signal and partition bins and returns the sum over all partitions of
// signal spectrum (block J - 1 - k) times partition spectrum k. Bin 0 holds DC and Nyquist packed
// as (real, imaginary), which multiply separately.
//
// Position q (0..C-1) addresses bin q mod B of slot q / B, as in a ring of C bins. Storage is per
// bin, so one call reads two contiguous runs: the signal history of that bin, kept twice in a
// row so the window never wraps, and the partition spectra of that bin in partition order.
class CSpectralDelayLine {
public:
    using Complex = std::complex<double>;

    // ringSize C and binsPerPartition B are powers of two, C a multiple of B.
    CSpectralDelayLine(int ringSize, int binsPerPartition);
    CSpectralDelayLine(const CSpectralDelayLine&) = delete;
    CSpectralDelayLine& operator=(const CSpectralDelayLine&) = delete;

    Complex process(int position, Complex signalBin, Complex partitionBin)
    {
        const int q = position & (m_nRingSize - 1);
        const int bin = q & (m_nBins - 1);
        const int slot = q / m_nBins;
        const int K = m_nSlots;
        double* base = m_pStore.get() + static_cast<std::ptrdiff_t>(bin) * 6 * K;
        double* sigRe = base;
        double* sigIm = base + 2 * K;
        double* partRe = base + 4 * K;
        double* partIm = base + 5 * K;

        // Slot s of the ring is signal index (K - s) mod K here, so that index r + k holds the
        // signal stored k slots ago; the partition stored at slot s is partition s - 1.
        const int r = (K - slot) & (K - 1);
        sigRe[r] = sigRe[r + K] = signalBin.real();
        sigIm[r] = sigIm[r + K] = signalBin.imag();
        const int part = (slot + K - 1) & (K - 1);
        partRe[part] = partitionBin.real();
        partIm[part] = partitionBin.imag();

        const double* sr = sigRe + r;
        const double* si = sigIm + r;
        // Four partial sums per part; the same products as the one-by-one sum, reassociated.
        double accRe[4] = {0.0, 0.0, 0.0, 0.0};
        double accIm[4] = {0.0, 0.0, 0.0, 0.0};
        const int K4 = K & ~3;
        int k = 0;
        if (bin == 0) {
            for (; k < K4; k += 4)
                for (int u = 0; u < 4; ++u) {
                    accRe[u] += sr[k + u] * partRe[k + u];
                    accIm[u] += si[k + u] * partIm[k + u];
                }
            for (; k < K; ++k) {
                accRe[0] += sr[k] * partRe[k];
                accIm[0] += si[k] * partIm[k];
            }
        } else {
            for (; k < K4; k += 4)
                for (int u = 0; u < 4; ++u) {
                    accRe[u] += sr[k + u] * partRe[k + u] - si[k + u] * partIm[k + u];
                    accIm[u] += sr[k + u] * partIm[k + u] + si[k + u] * partRe[k + u];
                }
            for (; k < K; ++k) {
                accRe[0] += sr[k] * partRe[k] - si[k] * partIm[k];
                accIm[0] += sr[k] * partIm[k] + si[k] * partRe[k];
            }
        }
        m_accumulator = Complex((accRe[0] + accRe[1]) + (accRe[2] + accRe[3]),
                                (accIm[0] + accIm[1]) + (accIm[2] + accIm[3]));
        return m_accumulator;
    }

    int ringSize() const { return m_nRingSize; }
    int binsPerPartition() const { return m_nBins; }

private:
    // Per bin, 6 K doubles: signal real [2K], signal imaginary [2K], partition real [K],
    // partition imaginary [K].
    std::unique_ptr<double[]> m_pStore;
    Complex m_accumulator{0.0, 0.0};
    int m_nRingSize;
    int m_nBins;
    int m_nSlots;
};

#include "dsp/CSpectralDelayLine.h"

#include <cassert>

CSpectralDelayLine::CSpectralDelayLine(int ringSize, int binsPerPartition)
    : m_nRingSize(ringSize)
    , m_nBins(binsPerPartition)
    , m_nSlots(ringSize / binsPerPartition)
{
    assert(binsPerPartition >= 1 && (binsPerPartition & (binsPerPartition - 1)) == 0);
    assert(ringSize >= binsPerPartition && (ringSize & (ringSize - 1)) == 0);
    m_pStore = std::make_unique<double[]>(static_cast<std::size_t>(m_nBins) * 6 * m_nSlots);
}

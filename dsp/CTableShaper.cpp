/*
 * Sets the interpolation step and half span from the table size; the curve stays unbound.
 */
#include "dsp/CTableShaper.h"

namespace Ferrowind::Dsp {

CTableShaper::CTableShaper (int tableSize)
: m_nTableSize (tableSize), m_dOutput (0.0), m_curve (tableSize), m_dStep (2.0 / (tableSize - 1)),
  m_dHalfSpan (0.5 * (tableSize - 1))
{}

} // namespace Ferrowind::Dsp

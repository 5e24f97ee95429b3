/*
 * Builds the cabinet's FIR in the convolver's working buffer from three bank tables, each scaled
 * by its own decay window and gain, with the second component's sign flipped on channels other
 * than 0. The constructor allocates the three windows, clears them and the convolver buffers, then
 * binds the program's tables. loadProgram, setComponentDecay and setComponentGains each end in
 * rebuildResponse, so the working response follows the latest tables, windows and gains. Taps at
 * or past the bank's table length are written as zero.
 */
#include "dsp/CCabConvolver.h"

#include "dsp/CabinetProgramMap.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

namespace Ferrowind::Dsp {

CCabConvolver::CCabConvolver (const double* bank, int program, int sampleRate, int channel,
                              int responseLength, int irLength, int partitionLength, int start)
: CPartitionedConvolver (channel, responseLength, irLength, partitionLength, start), m_dGains {1.0,
                                                                                               1.0,
                                                                                               1.0},
  m_pBank (bank), m_components {CTableRef (responseLength), CTableRef (responseLength),
                                CTableRef (responseLength)}
{
	// Bank tables end at CabinetBank::kTableLength; taps beyond stay silent.
	assert (responseLength <= CabinetBank::kTableLength);
	for (auto& w : m_pWindows)
		w = std::make_unique<double[]> (responseLength);
	// Clears the convolver buffers and the windows before the first rebuild, so the response that
	// loadProgram builds stays zero until setComponentDecay fills the windows.
	reset ();
	loadProgram (program, sampleRate);
}

CCabConvolver::~CCabConvolver () = default;

void CCabConvolver::reset ()
{
	resetBuffers ();
	for (auto& w : m_pWindows)
		std::fill_n (w.get (), responseLength (), 0.0);
}

void CCabConvolver::loadProgram (int program, int sampleRate)
{
	// Without a bank the slots stay unbound and the response silent.
	if (m_pBank != nullptr)
	{
		// Each table index times kTableLength is that table's offset in the bank; the ptrdiff_t
		// cast keeps the product out of int arithmetic.
		const CabComponentTables t = cabinetComponentTables (program, sampleRate);
		m_components[0].bind (m_pBank +
		                      static_cast<std::ptrdiff_t> (t.a) * CabinetBank::kTableLength);
		m_components[1].bind (m_pBank +
		                      static_cast<std::ptrdiff_t> (t.b) * CabinetBank::kTableLength);
		m_components[2].bind (m_pBank +
		                      static_cast<std::ptrdiff_t> (t.c) * CabinetBank::kTableLength);
	}
	rebuildResponse ();
}

void CCabConvolver::setComponentDecay (double r1, double r2, double r3, int sampleRate)
{
	const double rates[3] = {r1, r2, r3};
	// Only taps startOffset to endOffset - 1 are written; the others keep what they held. Example:
	// i = 441, rate 10, sampleRate 44100 gives exp(-0.1), about 0.905.
	for (int k = 0; k < 3; ++k)
		for (int i = startOffset (); i < endOffset (); ++i)
			// Without a positive sample rate the exponent would be 0/0; such a window stays flat.
			m_pWindows[k][i] =
			    sampleRate > 0 ? std::exp (-static_cast<double> (i) * rates[k] / sampleRate) : 1.0;
	rebuildResponse ();
}

void CCabConvolver::setComponentGains (double g1, double g2, double g3)
{
	m_dGains[0] = g1;
	m_dGains[1] = g2;
	m_dGains[2] = g3;
	rebuildResponse ();
}

void CCabConvolver::rebuildResponse ()
{
	double* w = working ();
	// Channel 0 adds component B, every other channel subtracts it.
	const double sign = channel () == 0 ? 1.0 : -1.0;
	const double* c1 = m_components[0].data ();
	const double* c2 = m_components[1].data ();
	const double* c3 = m_components[2].data ();
	const double* w1 = m_pWindows[0].get ();
	const double* w2 = m_pWindows[1].get ();
	const double* w3 = m_pWindows[2].get ();
	// Keeps reads of the component tables inside kTableLength; taps from there to endOffset are
	// zeroed instead.
	const int tableEnd = std::min (endOffset (), CabinetBank::kTableLength);
	for (int i = tableEnd; i < endOffset (); ++i)
		w[i] = 0.0;
	for (int i = startOffset (); i < tableEnd; ++i)
	{
		// A slot with no bound data adds nothing, so with no bank every tap is zero.
		const double a = c1 ? w1[i] * m_dGains[0] * c1[i] : 0.0;
		const double b = c2 ? sign * w2[i] * m_dGains[1] * c2[i] : 0.0;
		const double c = c3 ? w3[i] * m_dGains[2] * c3[i] : 0.0;
		w[i] = a + b + c;
	}
}

} // namespace Ferrowind::Dsp

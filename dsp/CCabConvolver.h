#pragma once

#include "dsp/CPartitionedConvolver.h"
#include "dsp/CTableRef.h"

#include <memory>

namespace Ferrowind::Dsp {

// Speaker cabinet and microphone: a mono FIR mixed from three component tables of the cabinet
// bank, run by per-sample partitioned convolution (latency 2L - 1, 63 samples at L = 32).
// working[i] = w1[i] g1 c1[i] + s w2[i] g2 c2[i] + w3[i] g3 c3[i], s = +1 on channel 0 and -1
// otherwise, so component 2 is a side signal.
//
// Silent until setComponentDecay has been called (the windows are zero after construction).
// Expects finite input; the engine replaces non-finite samples at the chain input.
class CCabConvolver : public CPartitionedConvolver
{
public:
	// bank: CabinetBank::kTableCount tables of CabinetBank::kTableLength doubles (CabinetBankLayout.h), bound by
	// pointer, never copied or freed. responseLength N <= CabinetBank::kTableLength.
	CCabConvolver (const double* bank, int program, int sampleRate, int channel, int responseLength,
	               int irLength, int partitionLength, int start);
	~CCabConvolver ();

	// Binds the program's three tables for the rate family of sampleRate, then rebuildResponse.
	void loadProgram (int program, int sampleRate);
	// wk[i] = exp(-i * rk / sampleRate) for taps start .. end - 1, then rebuildResponse.
	void setComponentDecay (double r1, double r2, double r3, int sampleRate);
	void setComponentGains (double g1, double g2, double g3);
	void rebuildResponse ();

	// Component slot 0, 1 or 2 (A, B, C).
	const CTableRef& component (int k) const { return m_components[k]; }
	double componentGain (int k) const { return m_dGains[k]; }

private:
	void reset ();

	double m_dGains[3];
	std::unique_ptr<double[]> m_pWindows[3];
	const double* m_pBank;
	CTableRef m_components[3];
};

} // namespace Ferrowind::Dsp

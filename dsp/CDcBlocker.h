
namespace Ferrowind::Dsp {

#pragma once

// One-pole DC-blocking high-pass in front of the power stage: y = R y1 + x - x1, R = 1 - a,
// a = 2 pi fc / fs. Expects finite input: a NaN or infinity would stay in the feedback; the
// engine guards the chain input.
class CDcBlocker
{
public:
	// Cutoff 5 Hz at 44,100 Hz.
	CDcBlocker ();

	// Also clears the filter memory. A non-positive or non-finite sample rate keeps the
	// coefficients (it would make them infinite or NaN).
	void setCutoff (double fc, double sampleRate);
	void process (double x);
	double output () const { return m_dY1; }

	double coefficient () const { return m_dA; }
	double feedback () const { return m_dR; }

private:
	double m_dA;
	double m_dR;
	double m_dX1;
	double m_dY1;
};

} // namespace Ferrowind::Dsp

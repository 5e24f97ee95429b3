#pragma once

namespace Ferrowind::Dsp {

// First-order antiderivative anti-aliasing of a table curve (linear interpolation over -1..1,
// the outer segments extended beyond): the output is the mean of the curve over the straight
// path from the previous input to this one, (F (x) - F (x1)) / (x - x1), with F the curve's
// exact piecewise-quadratic antiderivative. Delays by half a sample; differs from the plain
// curve only where the path bends, so a linear stretch comes out as the curve at the midpoint.
// Gains in front may change every sample: the state is the previous input as shaped.
class CAntiderivativeShaper
{
public:
	static constexpr int kMaxPoints = 101;

	CAntiderivativeShaper () = default;
	CAntiderivativeShaper (const double* table, int points) { bind (table, points); }

	// Points uniformly over -1..1, 2 <= points <= kMaxPoints, at least as long-lived as the
	// binding. Precomputes the antiderivative at the points (no allocation, O(points)); the
	// previous input stays, so a curve may change while running.
	void bind (const double* table, int points);

	void process (double x);
	double output () const { return m_dOutput; }

	// The previous input becomes x (output the curve at x).
	void reset (double x = 0.0);
	void copyHistory (const CAntiderivativeShaper& other);

	// The curve and its antiderivative from -1.
	double curveAt (double x) const { return line (segment (x), x); }
	double antiderivative (double x) const;

private:
	// Index of the segment whose line holds at x; the outer ones cover the extrapolation.
	int segment (double x) const
	{
		const double t = (x + 1.0) * m_dHalfSpan;
		if (t < 1.0)
			return 0;
		if (t >= m_nPoints - 2)
			return m_nPoints - 2;
		return static_cast<int> (t);
	}
	double node (int i) const { return -1.0 + i * m_dStep; }
	double line (int i, double x) const { return m_pTable[i] + m_dSlope[i] * (x - node (i)); }

	const double* m_pTable = nullptr;
	int m_nPoints = 0;
	double m_dStep = 0.0;     // 2 / (points - 1)
	double m_dHalfSpan = 0.0; // (points - 1) / 2
	double m_dSlope[kMaxPoints] = {};
	double m_dArea[kMaxPoints] = {}; // the antiderivative at each point
	double m_dX1 = 0.0;
	int m_nSegment1 = 0;
	double m_dOutput = 0.0;
};

} // namespace Ferrowind::Dsp

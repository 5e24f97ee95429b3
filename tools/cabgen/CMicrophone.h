#pragma once

#include <array>
#include <vector>

// The microphone: its far-field frequency response on the axis, its polar pattern (an omni part
// plus a figure-8 part), the proximity effect of that figure-8 part near a source and the dulling
// of sound that arrives off its axis, which grows with the size of the diaphragm.
namespace cabgen {

class CResponseGrid;

struct MicrophoneFigures
{
	const char* name;
	double omniFraction; // pattern = omni + (1 - omni) cos(angle): 0.5 cardioid, 0 figure-8
	double lowCutHz;     // first-order far-field low cut
	double presenceHz, presenceQ, presenceDb;
	double topHz, topQ;     // second-order top roll-off
	int topTwiceOrder;      // 0: use the second-order section, otherwise a plain roll-off
	double capsuleOffset;   // capsule behind the front of the grille, m
	double diaphragmRadius; // m
};

extern const std::array<MicrophoneFigures, 4> kMicrophoneFigures;

class CMicrophone
{
public:
	explicit CMicrophone (const MicrophoneFigures& figures);

	const MicrophoneFigures& figures () const { return m_figures; }

	// Multiplies in the far-field response on the axis.
	void applyTo (std::vector<double>& power, const CResponseGrid& grid) const;

	// Multiplies in the proximity effect at a wavefront radius of curvature radius.
	void applyProximity (std::vector<double>& power, const CResponseGrid& grid,
	                     double radius) const;

	// Sensitivity for sound from cosAngle off the axis; a figure-8 rear lobe is inverted.
	double pattern (double cosAngle) const;

	// First-order corner of the dulling of sound arriving sinAngle off the axis.
	double offAxisCornerHz (double sinAngle) const;

private:
	MicrophoneFigures m_figures;
};

} // namespace cabgen

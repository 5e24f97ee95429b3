/*
 * Adapts a host parameter queue to the engine's update-queue interface for one control, one block
 * at a time. prepareBlock must come before the block's first getValueAt.
 */
#pragma once
// Sample-accurate values of one control within a block, interpolated between the host's points
// and reported at the engine's granularity.

#include "engine/IParamUpdateQueue.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace Rave2RAV3 {

class CVSTParamUpdateQueue : public Ferrowind::Engine::IParamUpdateQueue
{
public:
	CVSTParamUpdateQueue (double minimum, double maximum, const int32_t* granularity);

	void prepareBlock (int32_t blockLength, Steinberg::Vst::IParamValueQueue* hostQueue,
	                   int32_t pointCount);

	uint32_t getParameterId () override;
	int32_t getValueAt (int32_t nOffset, double& dValue) override;
	int32_t getNextValue (double& dValue) override;

private:
	bool readPoint (int32_t& offset, double& value);
	void nextSegment ();

	int32_t m_nBlockLength = 0;
	// The last value reported, used to tell kQueueSameValue from kQueueNewValue.
	double m_dLastValue = 0;
	double m_dMax;
	double m_dMin;
	double m_dSlope = 1;
	double m_dIntercept = 0;
	// Owned by the caller and read on each getValueAt, so a change to it applies from the next
	// frame asked for.
	const int32_t* m_pGranularity;
	int32_t m_nPointIndex = 0;
	int32_t m_nPointCount = 0;
	Steinberg::Vst::IParamValueQueue* m_pHostQueue = nullptr;
	int32_t m_nSegmentStart = 0;
	int32_t m_nSegmentEnd = 0;
	double m_dSegmentStartValue = 0;
	double m_dSegmentEndValue = 0;
	// Set when a segment ends on the block's last frame, so the next block's first segment starts
	// at 0.
	bool m_bLastSegment = false;
	int32_t m_nCursor = 0;
};

} // namespace Rave2RAV3

/*
 * Turns one host parameter queue into per-frame values. prepareBlock binds the block's queue, and
 * getValueAt or getNextValue then walk the frames in order. At frame 0 and at each segment end,
 * nextSegment reads the next host point and fits a line between the segment's two ends. Values are
 * reported only on the granularity grid or at segment ends.
 */
#include "host/CVSTParamUpdateQueue.h"

namespace Rave2RAV3 {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Ferrowind::Engine;

CVSTParamUpdateQueue::CVSTParamUpdateQueue (double minimum, double maximum,
                                            const int32_t* granularity)
: m_dMax (maximum), m_dMin (minimum), m_pGranularity (granularity)
{}

void CVSTParamUpdateQueue::prepareBlock (int32_t blockLength,
                                         Steinberg::Vst::IParamValueQueue* hostQueue,
                                         int32_t pointCount)
{
	m_nBlockLength = blockLength;
	m_pHostQueue = hostQueue;
	m_nPointCount = pointCount;
	m_nPointIndex = 0;
	m_nCursor = 0;
}

uint32_t CVSTParamUpdateQueue::getParameterId ()
{
	return m_pHostQueue ? m_pHostQueue->getParameterId () : 0;
}

// Returns false at the end of the points or when the host refuses one; the index moves only past a
// point actually read.
bool CVSTParamUpdateQueue::readPoint (int32_t& offset, double& value)
{
	if (!m_pHostQueue || m_nPointIndex >= m_nPointCount)
		return false;
	Steinberg::int32 o = 0;
	Steinberg::Vst::ParamValue v = 0;
	if (m_pHostQueue->getPoint (m_nPointIndex, o, v) != Steinberg::kResultOk)
		return false;
	++m_nPointIndex;
	offset = o;
	value = v;
	return true;
}

void CVSTParamUpdateQueue::nextSegment ()
{
	int32_t offset = 0;
	double value = 0;
	// readPoint advances the index, so whether this is the block's first point must be noted
	// before reading.
	const bool firstOfBlock = m_nPointIndex == 0;
	if (!readPoint (offset, value))
		return;
	// When a block's first point sits at frame 0, the first two points form one segment, e.g. (0,
	// 0.2) and (100, 0.6).
	if (firstOfBlock && offset == 0)
	{
		m_nSegmentStart = 0;
		m_dSegmentStartValue = value;
		if (m_nPointCount < 2)
		{
			m_nSegmentEnd = m_nBlockLength;
			m_dSegmentEndValue = value;
		}
		else if (!readPoint (m_nSegmentEnd, m_dSegmentEndValue))
		{
			m_nSegmentEnd = m_nBlockLength;
			m_dSegmentEndValue = value;
		}
	}
	else
	{
		// Otherwise the segment runs from the previous end to this point, and starts at frame 0
		// when the previous segment reached the block's last frame.
		if (m_bLastSegment)
		{
			m_nSegmentStart = 0;
			m_bLastSegment = false;
		}
		else
			m_nSegmentStart = m_nSegmentEnd;
		m_dSegmentStartValue = m_dSegmentEndValue;
		m_nSegmentEnd = offset;
		m_dSegmentEndValue = value;
	}
	m_bLastSegment = m_nSegmentEnd == m_nBlockLength - 1;
	const int32_t span = m_nSegmentEnd - m_nSegmentStart;
	// A segment of zero length holds its value rather than dividing by zero.
	m_dSlope = span != 0 ? (m_dSegmentEndValue - m_dSegmentStartValue) / span : 0.0;
	// The line is value = s * slope + intercept; from (0, 0.2) to (100, 0.6) the slope is 0.004,
	// so frame 50 gives 0.4.
	m_dIntercept = m_dSegmentStartValue - m_nSegmentStart * m_dSlope;
}

int32_t CVSTParamUpdateQueue::getValueAt (int32_t s, double& dValue)
{
	m_nCursor = s;
	// The value comes from the current segment, before any advance below.
	double candidate;
	if (s == m_nSegmentStart)
		candidate = m_dSegmentStartValue;
	else if (s == m_nSegmentEnd)
		candidate = m_dSegmentEndValue;
	else
		candidate = s * m_dSlope + m_dIntercept;

	if (s == 0 || s == m_nSegmentEnd)
		nextSegment ();

	// A flat segment reports nothing, not even at its ends.
	if (m_dSlope == 0.0)
		return kQueueNothingDue;
	const int32_t g = m_pGranularity ? *m_pGranularity : 0;
	// With a granularity of 32, frames 0, 32 and 64 may report, but frame 65 reports only when it
	// starts or ends the segment. A granularity of 0 or a null pointer leaves only segment ends
	// and starts.
	const bool onGrid = g > 0 && s % g == 0;
	if (!onGrid && s != m_nSegmentStart && s != m_nSegmentEnd)
		return kQueueNothingDue;
	// kQueueSameValue tells the caller that nothing moved since the last report.
	if (candidate == m_dLastValue)
		return kQueueSameValue;
	m_dLastValue = candidate;
	dValue = candidate;
	return kQueueNewValue;
}

int32_t CVSTParamUpdateQueue::getNextValue (double& dValue)
{
	// The cursor follows the last frame asked for, so a getNextValue after getValueAt (s) asks for
	// s again.
	const int32_t result = getValueAt (m_nCursor, dValue);
	++m_nCursor;
	return result;
}

} // namespace Rave2RAV3

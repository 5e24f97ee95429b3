#pragma once
// Parameter-change lists in and out of a process call, with capacity fixed up front so that a
// host loop allocates nothing per block.

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace Ferrowind::Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

class HostParamValueQueue : public IParamValueQueue
{
public:
	explicit HostParamValueQueue (int32 maxPoints = 64);
	void reset (ParamID id);

	ParamID PLUGIN_API getParameterId () SMTG_OVERRIDE { return m_Id; }
	int32 PLUGIN_API getPointCount () SMTG_OVERRIDE { return m_nCount; }
	tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& value) SMTG_OVERRIDE;
	tresult PLUGIN_API addPoint (int32 sampleOffset, ParamValue value, int32& index) SMTG_OVERRIDE;

	DECLARE_FUNKNOWN_METHODS

private:
	struct Point
	{
		int32 offset;
		ParamValue value;
	};
	ParamID m_Id = 0;
	std::vector<Point> m_Points;
	int32 m_nCount = 0;
};

class HostParameterChanges : public IParameterChanges
{
public:
	explicit HostParameterChanges (int32 maxParameters = 256);
	virtual ~HostParameterChanges ();
	void clear () { m_nUsed = 0; }

	int32 PLUGIN_API getParameterCount () SMTG_OVERRIDE { return m_nUsed; }
	IParamValueQueue* PLUGIN_API getParameterData (int32 index) SMTG_OVERRIDE;
	IParamValueQueue* PLUGIN_API addParameterData (const ParamID& id, int32& index) SMTG_OVERRIDE;

	// Convenience for hosts and tests: one point at offset 0.
	void set (ParamID id, ParamValue value, int32 offset = 0);
	// The last point of a parameter, if listed.
	bool lastValue (ParamID id, ParamValue& value);

	DECLARE_FUNKNOWN_METHODS

private:
	std::vector<HostParamValueQueue*> m_Queues;
	int32 m_nUsed = 0;
};

} // namespace Ferrowind::Host

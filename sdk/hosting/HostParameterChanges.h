#pragma once
// Parameter-change lists in and out of a process call, with capacity fixed up front so that a
// host loop allocates nothing per block.

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace Ferrowind::Host {

class HostParamValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
	explicit HostParamValueQueue (Steinberg::int32 maxPoints = 64);
	void reset (Steinberg::Vst::ParamID id);

	Steinberg::Vst::ParamID PLUGIN_API getParameterId () SMTG_OVERRIDE { return m_Id; }
	Steinberg::int32 PLUGIN_API getPointCount () SMTG_OVERRIDE { return m_nCount; }
	Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
	                                        Steinberg::Vst::ParamValue& value) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset,
	                                        Steinberg::Vst::ParamValue value,
	                                        Steinberg::int32& index) SMTG_OVERRIDE;

	DECLARE_FUNKNOWN_METHODS

private:
	struct Point
	{
		Steinberg::int32 offset;
		Steinberg::Vst::ParamValue value;
	};
	Steinberg::Vst::ParamID m_Id = 0;
	std::vector<Point> m_Points;
	Steinberg::int32 m_nCount = 0;
};

class HostParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
	explicit HostParameterChanges (Steinberg::int32 maxParameters = 256);
	virtual ~HostParameterChanges ();
	void clear () { m_nUsed = 0; }

	Steinberg::int32 PLUGIN_API getParameterCount () SMTG_OVERRIDE { return m_nUsed; }
	Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index)
	    SMTG_OVERRIDE;
	Steinberg::Vst::IParamValueQueue* PLUGIN_API
	addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) SMTG_OVERRIDE;

	// Convenience for hosts and tests: one point at offset 0.
	void set (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
	          Steinberg::int32 offset = 0);
	// The last point of a parameter, if listed.
	bool lastValue (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue& value);

	DECLARE_FUNKNOWN_METHODS

private:
	std::vector<HostParamValueQueue*> m_Queues;
	Steinberg::int32 m_nUsed = 0;
};

} // namespace Ferrowind::Host

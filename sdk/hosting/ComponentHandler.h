#pragma once
// A component handler that records what the plug-in tells its host.

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <mutex>
#include <vector>

namespace Ferrowind::Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

class ComponentHandler : public IComponentHandler
{
public:
	struct Edit
	{
		enum Kind
		{
			kBegin,
			kPerform,
			kEnd
		} kind;
		ParamID id;
		ParamValue value;
	};

	ComponentHandler () { FUNKNOWN_CTOR }
	virtual ~ComponentHandler () {FUNKNOWN_DTOR}

	tresult PLUGIN_API beginEdit (ParamID id) SMTG_OVERRIDE;
	tresult PLUGIN_API performEdit (ParamID id, ParamValue valueNormalized) SMTG_OVERRIDE;
	tresult PLUGIN_API endEdit (ParamID id) SMTG_OVERRIDE;
	tresult PLUGIN_API restartComponent (int32 flags) SMTG_OVERRIDE;

	std::vector<Edit> edits () const;
	std::vector<int32> restarts () const;
	void clear ();

	DECLARE_FUNKNOWN_METHODS

private:
	mutable std::mutex m_Mutex;
	std::vector<Edit> m_Edits;
	std::vector<int32> m_Restarts;
};

} // namespace Ferrowind::Host

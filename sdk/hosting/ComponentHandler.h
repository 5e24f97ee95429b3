/*
 * Declares the recording component handler: one log of edits kept in call order and one log of
 * restart flags, both guarded by a single mutex.
 */
#pragma once
// A component handler that records what the plug-in tells its host.

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <mutex>
#include <vector>

namespace Ferrowind::Host {

class ComponentHandler : public Steinberg::Vst::IComponentHandler
{
public:
	// One recorded call; kind tells which of the three edit methods produced it.
	struct Edit
	{
		enum Kind
		{
			kBegin,
			kPerform,
			kEnd
		} kind;
		Steinberg::Vst::ParamID id;
		// Normalized value for kPerform entries; 0 for kBegin and kEnd.
		Steinberg::Vst::ParamValue value;
	};

	ComponentHandler () { FUNKNOWN_CTOR }
	virtual ~ComponentHandler () {FUNKNOWN_DTOR}

	Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API performEdit (
	    Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) SMTG_OVERRIDE;

	std::vector<Edit> edits () const;
	std::vector<Steinberg::int32> restarts () const;
	void clear ();

	DECLARE_FUNKNOWN_METHODS

private:
	// Mutable so that the const getters can lock it.
	mutable std::mutex m_Mutex;
	std::vector<Edit> m_Edits;
	std::vector<Steinberg::int32> m_Restarts;
};

} // namespace Ferrowind::Host

#pragma once
// One effect instance driven as a host drives it: created from a factory, initialized with a
// host application, busses arranged, processing set up and activated, blocks processed, state
// saved and restored.

#include "sdk/hosting/ComponentHandler.h"
#include "sdk/hosting/HostEventList.h"
#include "sdk/hosting/HostParameterChanges.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <memory>
#include <string>
#include <vector>

namespace Ferrowind::Host {

class PlugInstance
{
public:
	// The first audio-effect class of the factory, created and initialized.
	static std::unique_ptr<PlugInstance> create (Steinberg::IPluginFactory* factory,
	                                             std::string& error);
	~PlugInstance ();

	// Arrange both busses for `channels`, set up processing and activate.
	bool start (double sampleRate, Steinberg::int32 maxBlock, Steinberg::int32 channels,
	            Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
	void stop ();

	// One block of `frames` samples per channel. Input changes and events are consumed.
	Steinberg::tresult process (const float* const* in, float* const* out, Steinberg::int32 frames);
	// A block without audio buffers, as hosts send to flush parameter changes.
	Steinberg::tresult flushParameters ();

	bool saveState (std::vector<char>& chunk);
	Steinberg::tresult loadState (const void* data, size_t size); // setState and setComponentState

	Steinberg::Vst::IComponent* component () const { return m_pComponent; }
	Steinberg::Vst::IAudioProcessor* processor () const { return m_pProcessor; }
	Steinberg::Vst::IEditController* controller () const { return m_pController; }
	ComponentHandler& handler () { return *m_pHandler; }
	HostParameterChanges& inputChanges () { return *m_pInChanges; }
	HostParameterChanges& outputChanges () { return *m_pOutChanges; }
	HostEventList& events () { return *m_pEvents; }
	Steinberg::Vst::ProcessContext& context () { return m_Context; }
	bool& sendContext () { return m_bSendContext; }
	Steinberg::int32 channels () const { return m_nChannels; }
	// The factory's description of the class this instance was created from.
	const Steinberg::PClassInfo& classInfo () const { return m_ClassInfo; }

	// Parameter lookup by title (exact), -1 when none.
	Steinberg::int64 findParameter (const std::string& title) const;

private:
	PlugInstance ();

	// The SDK's host application counts no references (release never frees it): owned here.
	std::unique_ptr<Steinberg::Vst::HostApplication> m_pHostApp;
	Steinberg::IPtr<ComponentHandler> m_pHandler;
	Steinberg::IPtr<HostParameterChanges> m_pInChanges;
	Steinberg::IPtr<HostParameterChanges> m_pOutChanges;
	Steinberg::IPtr<HostEventList> m_pEvents;
	Steinberg::IPtr<Steinberg::Vst::IComponent> m_pComponent;
	Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> m_pProcessor;
	Steinberg::IPtr<Steinberg::Vst::IEditController> m_pController;
	Steinberg::Vst::ProcessContext m_Context {};
	Steinberg::PClassInfo m_ClassInfo {};
	bool m_bSendContext = true;
	bool m_bActive = false;
	Steinberg::int32 m_nChannels = 2;
	double m_dSampleRate = 44100;
	Steinberg::int32 m_nProcessMode = Steinberg::Vst::kRealtime;
};

// UTF-16 to ASCII/UTF-8 for names the SDK hands out.
std::string toUtf8 (const Steinberg::char16* text);

} // namespace Ferrowind::Host

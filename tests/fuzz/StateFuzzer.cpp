// Arbitrary bytes as a saved project: the engine and the parameters either take a whole valid
// state or stay exactly as they were.

#include "host/Processor.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Serialises the component's current state for exact byte comparison.
std::vector<char> saveState (IComponent* component)
{
	MemoryStream stream;
	component->getState (&stream);
	return {stream.getData (), stream.getData () + stream.getSize ()};
}

// Reads each parameter's normalized value by index, so the vectors compare position by position.
std::vector<double> parameterValues (IEditController* controller)
{
	std::vector<double> values;
	for (int32 i = 0; i < controller->getParameterCount (); ++i)
	{
		ParameterInfo info {};
		controller->getParameterInfo (i, info);
		values.push_back (controller->getParamNormalized (info.id));
	}
	return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	// The statics outlive each input, so every input starts from whatever state the previous one
	// left, and the invariant below must hold from any such state. After the query, the component
	// interface's reference keeps the object alive once the processor reference is released.
	static HostApplication host;
	static auto* component = [] {
		auto* processor =
		    static_cast<IAudioProcessor*> (Rave2RAV3::Processor::createInstance (nullptr));
		IComponent* c = nullptr;
		processor->queryInterface (IComponent::iid, reinterpret_cast<void**> (&c));
		processor->release ();
		c->initialize (&host);
		return c;
	}();
	// The controller is the same object, reached through its edit-controller interface.
	FUnknownPtr<IEditController> controller (component);

	const std::vector<char> stateBefore = saveState (component);
	const std::vector<double> paramsBefore = parameterValues (controller);

	// Separate streams let both the component and the controller read from the first byte.
	MemoryStream engineStream (const_cast<uint8_t*> (data), static_cast<TSize> (size));
	const tresult engineResult = component->setState (&engineStream);
	MemoryStream paramStream (const_cast<uint8_t*> (data), static_cast<TSize> (size));
	const tresult paramResult = controller->setComponentState (&paramStream);

	// Engine and parameters judge a chunk alike, and a refused chunk changes nothing.
	if (engineResult != paramResult)
		std::abort ();
	if (engineResult != kResultOk &&
	    (saveState (component) != stateBefore || parameterValues (controller) != paramsBefore))
		std::abort ();
	return 0;
}

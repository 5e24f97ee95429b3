/*
 * Provides the two host-facing objects the editor tests drive: a component handler that records
 * edits, and an edit controller whose parameters come from the amplifier table. CRecordingHandler
 * appends one Call per beginEdit, performEdit or endEdit, in arrival order, and count tallies them
 * by kind and ID. CTestController::initialize turns each kTestControls row into a parameter whose
 * ID is its row position, then adds the two joystick parameters. View creation, text messages,
 * custom views, open and close notices and sub-controllers are all handed to m_editorSide, which
 * is built over the controller and m_engine.
 */
#include "CTestController.h"

#include "CTestControls.h"

#include "engine/ParameterIds.h"

#include "pluginterfaces/base/ustring.h"
#include "public.sdk/source/vst/vstparameters.h"

#include <sstream>

namespace Ferrowind::Editor {

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult PLUGIN_API CRecordingHandler::beginEdit (ParamID id)
{
	// Begin and end have no value, so 0 is stored; tests match on kind and ID only.
	calls.push_back ({'b', id, 0});
	return kResultOk;
}

tresult PLUGIN_API CRecordingHandler::performEdit (ParamID id, ParamValue v)
{
	calls.push_back ({'p', id, v});
	return kResultOk;
}

tresult PLUGIN_API CRecordingHandler::endEdit (ParamID id)
{
	calls.push_back ({'e', id, 0});
	return kResultOk;
}

tresult PLUGIN_API CRecordingHandler::restartComponent (int32) { return kResultOk; }

// Answers only IComponentHandler and FUnknown, with no reference taken, because addRef and release
// return a fixed 1 and the handler lives as long as its owner.
tresult PLUGIN_API CRecordingHandler::queryInterface (const TUID iid, void** obj)
{
	if (FUnknownPrivate::iidEqual (iid, IComponentHandler::iid) ||
	    FUnknownPrivate::iidEqual (iid, FUnknown::iid))
	{
		*obj = this;
		return kResultOk;
	}
	*obj = nullptr;
	return kNoInterface;
}

// Linear scan, e.g. calls b5, p5, p5, e5 give count ('p', 5) = 2 and count ('p', 6) = 0.
int CRecordingHandler::count (char kind, ParamID id) const
{
	int n = 0;
	for (const auto& c : calls)
		n += (c.kind == kind && c.id == id) ? 1 : 0;
	return n;
}

// m_engine is declared before m_editorSide, so it is already constructed when its address is
// passed here.
CTestController::CTestController (const std::string& resourcesFolder)
: m_editorSide (this, this, &m_engine, resourcesFolder)
{}

tresult PLUGIN_API CTestController::initialize (FUnknown* context)
{
	// If the base initialisation fails, no parameters are added.
	tresult result = EditController::initialize (context);
	if (result != kResultOk)
		return result;
	// 55 is the size of kTestControls; the row position doubles as the parameter ID.
	for (int p = 0; p < 55; ++p)
	{
		const CTestControlRow& row = kTestControls[p];
		UString128 title (row.name);
		auto id = static_cast<ParamID> (p);
		// Meter rows become read-only 0..1 parameters with default 0, not automatable.
		if (row.type == 'm')
		{
			auto* meter =
			    new RangeParameter (title, id, nullptr, 0, 1, 0, 0, ParameterInfo::kIsReadOnly);
			parameters.addParameter (meter);
		}
		else if (row.type == 'u')
		{
			auto* list = new StringListParameter (
			    title, id, nullptr, ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
			// Entries are split on commas, e.g. "A,B,C" gives three list items; an empty string
			// gives none.
			std::stringstream items (row.enumList);
			std::string item;
			while (std::getline (items, item, ','))
				list->appendString (UString128 (item.c_str ()));
			parameters.addParameter (list);
		}
		else
		{
			UString128 units (row.units);
			auto* range = new RangeParameter (title, id, units, row.min, row.max, row.def, 0,
			                                  ParameterInfo::kCanAutomate);
			// Int rows show no decimals, float rows two.
			range->setPrecision (row.type == 'i' ? 0 : 2);
			parameters.addParameter (range);
		}
	}
	// The joystick parameters sit outside the table, with their IDs from ParamId and the centre
	// 0.5 as default.
	parameters.addParameter (new RangeParameter (
	    UString128 ("VectorJoystick X"), Ferrowind::ParamId::kJoystickX, nullptr, 0, 1, 0.5));
	parameters.addParameter (new RangeParameter (
	    UString128 ("VectorJoystick Y"), Ferrowind::ParamId::kJoystickY, nullptr, 0, 1, 0.5));
	return kResultOk;
}

IPlugView* PLUGIN_API CTestController::createView (FIDString name)
{
	return m_editorSide.createView (name);
}

tresult CTestController::receiveText (const char* text)
{
	// The text is logged before forwarding, so tests see it whatever the editor side answers.
	m_texts.emplace_back (text);
	return m_editorSide.receiveText (text);
}

VSTGUI::CView* CTestController::createCustomView (const char* name,
                                                  const VSTGUI::UIAttributes& attributes,
                                                  const VSTGUI::IUIDescription* description,
                                                  VSTGUI::VST3Editor* editor)
{
	return m_editorSide.createCustomView (name, attributes, description, editor);
}

void CTestController::didOpen (VSTGUI::VST3Editor* editor) { m_editorSide.didOpen (editor); }
void CTestController::willClose (VSTGUI::VST3Editor* editor) { m_editorSide.willClose (editor); }

VSTGUI::IController*
CTestController::createSubController (const char* name, const VSTGUI::IUIDescription* description,
                                      VSTGUI::VST3Editor* editor)
{
	return m_editorSide.createSubController (name, description, editor);
}

} // namespace Ferrowind::Editor

/*
 * Turns the command line's preset, state file and --set options into normalized parameter values,
 * checking each against a probe instance so that mistakes surface once, before any rendering.
 * applyBeforeStart replays them on each new instance in a fixed order: the preset step, then the
 * state chunk, then each value on the controller. applyAfterStart sends the values again as input
 * parameter changes in one flushed block, so the processor receives them too. Titles, preset names
 * and list entries must match the plug-in's text exactly, and a miss can add suggestionText's hint
 * to the error.
 */
#include "tools/render/CPlugInSettings.h"

#include "tools/render/CRenderError.h"
#include "tools/render/StateFile.h"
#include "tools/render/TextMatch.h"
#include "tools/render/Utf16.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Ferrowind::Render {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Indices whose getParameterInfo fails are skipped, so positions in the result need not match
// parameter indices.
std::vector<ParameterInfo> parameterInfos (IEditController& controller)
{
	std::vector<ParameterInfo> infos;
	for (int32 i = 0; i < controller.getParameterCount (); ++i)
	{
		ParameterInfo info {};
		if (controller.getParameterInfo (i, info) == kResultOk)
			infos.push_back (info);
	}
	return infos;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative char values.
std::string lower (std::string text)
{
	for (char& c : text)
		c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
	return text;
}

std::string trim (const std::string& text)
{
	size_t begin = 0;
	size_t end = text.size ();
	while (begin < end && std::isspace (static_cast<unsigned char> (text[begin])))
		++begin;
	while (end > begin && std::isspace (static_cast<unsigned char> (text[end - 1])))
		--end;
	return text.substr (begin, end - begin);
}

// Messages use %g, which gives six significant digits. The exact form, %.17g, lets a double
// survive the round trip through the plug-in's text parser unchanged.
std::string plainText (double value, bool exact = false)
{
	char text[40];
	std::snprintf (text, sizeof text, exact ? "%.17g" : "%g", value);
	return text;
}

std::string valueText (IEditController& controller, ParamID id, ParamValue normalized)
{
	String128 text {};
	if (controller.getParamStringByValue (id, normalized, text) != kResultOk)
		return {};
	return Host::toUtf8 (text);
}

// The number a parameter shows for a normalized value, and the text it shows.
bool shownNumber (IEditController& controller, ParamID id, ParamValue normalized, std::string& text,
                  double& value)
{
	// Only the leading number counts: "-12.0 dB" gives -12. Text such as "Off", or "-inf", which
	// strtod reads as infinity, yields false.
	const std::string shown = trim (valueText (controller, id, normalized));
	char* end = nullptr;
	// The reset is needed because strtod sets errno only on a range error and never clears it.
	errno = 0;
	value = std::strtod (shown.c_str (), &end);
	if (shown.empty () || end == shown.c_str () || errno != 0 || !std::isfinite (value))
		return false;
	text = shown;
	return true;
}

bool valueFromText (IEditController& controller, ParamID id, const std::string& text,
                    ParamValue& normalized)
{
	// The plug-in parses UTF-16 text, so the UTF-8 option text is widened first.
	std::u16string wide = toUtf16 (text);
	return controller.getParamValueByString (id, reinterpret_cast<TChar*> (wide.data ()),
	                                         normalized) == kResultOk;
}

} // namespace

// The first program-change parameter found is used, and its stepCount + 1 step texts become the
// names: stepCount 7 gives 8 presets.
std::vector<std::string> CPlugInSettings::presetNames (Host::PlugInstance& plug, ParamID* id)
{
	IEditController& controller = *plug.controller ();
	for (const auto& info : parameterInfos (controller))
	{
		if (!(info.flags & ParameterInfo::kIsProgramChange))
			continue;
		std::vector<std::string> names;
		for (int32 k = 0; k <= info.stepCount; ++k)
			names.push_back (
			    valueText (controller, info.id, controller.plainParamToNormalized (info.id, k)));
		if (id)
			*id = info.id;
		return names;
	}
	return {};
}

CPlugInSettings::CPlugInSettings (const CRenderOptions& options, Host::PlugInstance& probe)
{
	if (!options.m_Preset.empty ())
		resolvePreset (options.m_Preset, probe);
	if (!options.m_StateFile.empty ())
	{
		m_StateFile = options.m_StateFile;
		m_State = readStateFile (m_StateFile, probe.classInfo ().cid);
		std::vector<char> own;
		// The plug-in's own state is taken before the foreign chunk is loaded, because loading
		// would change what it writes.
		probe.saveState (own);
		// The chunk carries no signature: the plug-in's own answer is the only check there is,
		// and a size unlike the plug-in's own is the only hint of a chunk from elsewhere.
		if (probe.loadState (m_State.data (), m_State.size ()) != kResultOk)
			throw CRenderError (kExitFile, m_StateFile + ": not a state this plug-in accepts");
		// A size mismatch only warns. An empty own state skips the comparison.
		if (!own.empty () && own.size () != m_State.size ())
			std::fprintf (stderr,
			              "ferrowind-render: warning: %s holds %zu bytes of state, the plug-in "
			              "writes %zu; loaded anyway\n",
			              m_StateFile.c_str (), m_State.size (), own.size ());
	}
	// Settings are resolved in command-line order and all of them are kept, so when a title
	// repeats, the later value is applied last and wins.
	for (const auto& setting : options.m_Settings)
		resolveValue (setting, probe);
}

void CPlugInSettings::resolvePreset (const std::string& preset, Host::PlugInstance& probe)
{
	ParamID id = 0;
	const auto names = presetNames (probe, &id);
	if (names.empty ())
		throw CRenderError (kExitUsage,
		                    "--preset " + preset + ": the plug-in has no factory presets");
	// Names are tried before indices, so a preset literally named "3" wins over index 3.
	for (size_t k = 0; k < names.size (); ++k)
		if (names[k] == preset)
		{
			m_Preset.emplace (id, probe.controller ()->plainParamToNormalized (id, double (k)));
			return;
		}
	char* end = nullptr;
	errno = 0;
	const long index = std::strtol (preset.c_str (), &end, 10);
	// Numeric means the whole text is digits, starting with one. "-1", "+2" and "2x" all fall
	// through to the name error.
	const bool numeric = !preset.empty () && *end == 0 && errno == 0 &&
	                     std::isdigit (static_cast<unsigned char> (preset[0]));
	if (numeric && index >= 0 && static_cast<size_t> (index) < names.size ())
	{
		m_Preset.emplace (id, probe.controller ()->plainParamToNormalized (id, double (index)));
		return;
	}
	if (numeric)
		throw CRenderError (kExitUsage, "--preset " + preset + ": no such preset index (0 to " +
		                                    std::to_string (names.size () - 1) + ")");
	throw CRenderError (kExitUsage,
	                    "--preset " + preset + ": unknown preset" + suggestionText (preset, names));
}

void CPlugInSettings::resolveValue (const ParameterSetting& setting, Host::PlugInstance& probe)
{
	IEditController& controller = *probe.controller ();
	const std::string option = "--set " + setting.title + "=" + setting.value;
	const auto infos = parameterInfos (controller);
	const ParameterInfo* found = nullptr;
	std::vector<std::string> titles;
	// Every title is gathered for suggestions. When two parameters share a title, the first one
	// wins.
	for (const auto& info : infos)
	{
		titles.push_back (Host::toUtf8 (info.title));
		if (titles.back () == setting.title && !found)
			found = &info;
	}
	if (!found)
		throw CRenderError (kExitUsage, option + ": unknown parameter \"" + setting.title + "\"" +
		                                    suggestionText (setting.title, titles));
	const ParameterInfo& info = *found;
	if (info.flags & ParameterInfo::kIsReadOnly)
		throw CRenderError (kExitUsage, option + ": \"" + setting.title + "\" is read-only");

	std::string text = trim (setting.value);
	// List parameters go through the plug-in's own text parsing, so an entry is given as the
	// plug-in shows it.
	if (info.flags & ParameterInfo::kIsList)
	{
		ParamValue normalized = 0;
		if (!valueFromText (controller, info.id, text, normalized))
		{
			std::string entries;
			// The error lists each entry, from step 0 to stepCount.
			for (int32 k = 0; k <= info.stepCount; ++k)
				entries +=
				    (k ? ", " : "") +
				    valueText (controller, info.id, controller.plainParamToNormalized (info.id, k));
			throw CRenderError (kExitUsage, option + ": not a value of \"" + setting.title +
			                                    "\" (one of: " + entries + ")");
		}
		m_Values.emplace_back (info.id, normalized);
		return;
	}

	// A number, optionally followed by the parameter's units ("420 Hz").
	char* end = nullptr;
	errno = 0;
	// For units "Hz", both "420 Hz" and "420 hz" pass, and so does a bare "420". "420 kHz" fails
	// because its suffix differs from the units.
	const double plain = std::strtod (text.c_str (), &end);
	const std::string rest = trim (end ? std::string (end) : std::string ());
	const std::string units = Host::toUtf8 (info.units);
	if (text.empty () || end == text.c_str () || errno != 0 || !std::isfinite (plain) ||
	    (!rest.empty () && (units.empty () || lower (rest) != lower (units))))
		throw CRenderError (kExitUsage, option + ": \"" + setting.value + "\" is not a number" +
		                                    (units.empty () ? "" : " (in " + units + ")"));
	// A stepped parameter rejects fractions such as "2.5".
	if (info.stepCount > 0 && plain != std::floor (plain))
		throw CRenderError (kExitUsage, option + ": \"" + setting.title + "\" takes whole numbers");
	// The range as the parameter shows its ends ("1.00" for Gain), and as its mapping puts them:
	// a taper that approximates may land a hair inside the ends it shows (0.999971).
	const double atZero = controller.normalizedParamToPlain (info.id, 0.0);
	const double atOne = controller.normalizedParamToPlain (info.id, 1.0);
	// The accepted range spans both the mapping's ends and the numbers shown at 0 and 1, so a
	// taper ending at 0.999971 that shows "1.00" still accepts "1". The error text uses the shown
	// ends when both parse.
	double low = std::min (atZero, atOne), high = std::max (atZero, atOne);
	std::string lowText = plainText (atZero), highText = plainText (atOne);
	double shownZero = 0, shownOne = 0;
	if (shownNumber (controller, info.id, 0.0, lowText, shownZero) &&
	    shownNumber (controller, info.id, 1.0, highText, shownOne))
	{
		low = std::min ({low, shownZero, shownOne});
		high = std::max ({high, shownZero, shownOne});
	}
	// The tolerance scales with the span: 0 to 1 allows 1e-6, while 20 to 20000 allows about 0.02.
	const double slack = 1e-6 * std::max (1.0, high - low);
	if (plain < low - slack || plain > high + slack)
		throw CRenderError (kExitUsage,
		                    option + ": out of range (" + lowText + " to " + highText + ")");
	ParamValue normalized = 0;
	// The plug-in's own parser makes the conversion, fed the exact text. The clamp keeps a value
	// that was allowed within the tolerance past an end inside 0 to 1.
	if (!valueFromText (controller, info.id, plainText (plain, true), normalized))
		throw CRenderError (kExitUsage,
		                    option + ": the plug-in does not accept \"" + setting.value + "\"");
	m_Values.emplace_back (info.id, std::clamp (normalized, 0.0, 1.0));
}

void CPlugInSettings::applyBeforeStart (Host::PlugInstance& plug) const
{
	IEditController& controller = *plug.controller ();
	// The preset step is set first, so the state chunk and then the values, applied after it,
	// prevail wherever they touch the same parameters.
	if (m_Preset)
		controller.setParamNormalized (m_Preset->first, m_Preset->second);
	if (!m_State.empty () && plug.loadState (m_State.data (), m_State.size ()) != kResultOk)
		throw CRenderError (kExitFile, m_StateFile + ": not a state this plug-in accepts");
	for (const auto& [id, value] : m_Values)
		controller.setParamNormalized (id, value);
}

void CPlugInSettings::applyAfterStart (Host::PlugInstance& plug) const
{
	// Each value is queued as an input change and then sent by a single flush.
	for (const auto& [id, value] : m_Values)
		plug.inputChanges ().set (id, value);
	plug.flushParameters ();
}

} // namespace Ferrowind::Render

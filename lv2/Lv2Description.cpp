/*
 * Builds the Turtle text of an LV2 bundle from a loaded effect and writes it out. readPresets
 * steps the bridge through its program list, keeping each program's state chunk and input port
 * values. manifestTtl, pluginTtl and presetsTtl turn these and the parameter table into three
 * documents, which writeBundle writes in that order. Preset URIs come from each preset's position
 * in the vector, so the manifest and the presets file must be built from the same vector.
 */
#include "lv2/Lv2Description.h"

#include "lv2/Lv2Ports.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Ferrowind::Lv2 {

using Bridge::Parameter;
using Bridge::Role;

namespace {

// Written at the head of each of the three files, so every prefix used anywhere is declared in
// each.
const char* kPrefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                        "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                        "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                        "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                        "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                        "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                        "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                        "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                        "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                        "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                        "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                        "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";

std::string uri (const std::string& text) { return "<" + text + ">"; }

// The units LV2 names; others get a unit of their own with the effect's symbol.
std::string unitOf (const std::string& units)
{
	static const std::pair<const char*, const char*> known[] = {
	    {"dB", "units:db"}, {"Hz", "units:hz"}, {"kHz", "units:khz"}, {"ms", "units:ms"},
	    {"s", "units:s"},   {"%", "units:pc"},  {"ct", "units:cent"}, {"cents", "units:cent"}};
	for (const auto& [text, unit] : known)
		if (units == text)
			return unit;
	return "[ a units:Unit ; rdfs:label " + turtleString (units) + " ; units:symbol " +
	       turtleString (units) + " ; units:render " + turtleString ("%f " + units) + " ]";
}

// A continuous control whose midpoint sits at the range's geometric mean has a log taper.
bool logarithmic (const Parameter& p, Steinberg::Vst::IEditController& controller)
{
	if (p.stepCount != 0 || !(p.minimum > 0) || !(p.maximum > p.minimum))
		return false;
	const double mid = controller.normalizedParamToPlain (p.id, 0.5);
	// The tolerance is 1% of the distance from minimum to midpoint: for 20 to 20000 the geometric
	// mean is about 632, so a midpoint at 632 passes and a linear midpoint at 10010 does not.
	return std::fabs (mid - std::sqrt (p.minimum * p.maximum)) < 0.01 * (mid - p.minimum);
}

void writeParameterPort (std::ostream& out, const Parameter& p,
                         Steinberg::Vst::IEditController& controller)
{
	const bool input = p.isInput ();
	out << "\t[\n\t\ta lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:ControlPort ;\n"
	    << "\t\tlv2:index " << p.port << " ;\n"
	    << "\t\tlv2:symbol " << turtleString (p.symbol) << " ;\n"
	    << "\t\tlv2:name " << turtleString (p.role == Role::Bypass ? "Enabled" : p.title) << " ;\n";
	// The bypass parameter is published as an LV2 enable toggle named "Enabled", with no range or
	// units from the table, and its default goes through portValue.
	if (p.role == Role::Bypass)
	{
		out << "\t\tlv2:designation lv2:enabled ;\n"
		    << "\t\tlv2:portProperty lv2:toggled , lv2:integer ;\n"
		    << "\t\tlv2:default " << turtleNumber (portValue (p, p.defaultPlain)) << " ;\n"
		    << "\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 1.0 ;\n\t]";
		return;
	}
	// Only input ports get a default; output ports still get their range.
	if (input)
		out << "\t\tlv2:default " << turtleNumber (p.defaultPlain) << " ;\n";
	out << "\t\tlv2:minimum " << turtleNumber (p.minimum) << " ;\n"
	    << "\t\tlv2:maximum " << turtleNumber (p.maximum) << " ;\n";
	// One step means two values, so a toggle; more steps make an enumeration; only continuous
	// controls are tested for a log taper.
	if (p.stepCount == 1)
		out << "\t\tlv2:portProperty lv2:toggled , lv2:integer ;\n";
	else if (p.stepCount > 1)
		out << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n";
	else if (logarithmic (p, controller))
		out << "\t\tlv2:portProperty pprops:logarithmic ;\n";
	// Each entry becomes a scale point whose value is its index, 0 for the first.
	for (size_t s = 0; s < p.entries.size (); ++s)
		out << "\t\tlv2:scalePoint [ rdfs:label " << turtleString (p.entries[s]) << " ; rdf:value "
		    << turtleNumber (static_cast<double> (s)) << " ] ;\n";
	if (!p.units.empty ())
		out << "\t\tunits:unit " << unitOf (p.units) << " ;\n";
	out << "\t]";
}

} // namespace

// Quotes and backslashes get a backslash, a newline becomes \n, and other control characters below
// 0x20 except tab are dropped: a"b becomes "a\"b" inside its quotes.
std::string turtleString (const std::string& text)
{
	std::string out = "\"";
	for (const char c : text)
	{
		if (c == '"' || c == '\\')
			out += '\\';
		if (c == '\n')
			out += "\\n";
		else if (static_cast<unsigned char> (c) >= 0x20 || c == '\t')
			out += c;
	}
	return out + "\"";
}

// Shortest text that reads back as the same float, always with a decimal point.
std::string turtleNumber (double value)
{
	// Tries 6 to 9 significant digits and keeps the first text that reads back as the same float,
	// ending with the 9-digit text otherwise: 0.1 stays "0.1" at the first try.
	char text[32];
	const auto f = static_cast<float> (value);
	for (int digits = 6; digits <= 9; ++digits)
	{
		std::snprintf (text, sizeof text, "%.*g", digits, f);
		if (std::strtof (text, nullptr) == f)
			break;
	}
	std::string s = text;
	// Turtle reads digits without a point as an integer, so "1" becomes "1.0"; texts with an
	// exponent, or "nan" and "inf", are left alone.
	if (s.find_first_of (".en") == std::string::npos)
		s += ".0";
	return s;
}

// Each group of three bytes becomes four characters, and a short last group is padded with '=':
// the bytes "Ma" give "TWE=".
std::string base64 (const std::vector<char>& bytes)
{
	static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	std::string out;
	for (size_t i = 0; i < bytes.size (); i += 3)
	{
		uint32_t v = static_cast<uint8_t> (bytes[i]) << 16;
		if (i + 1 < bytes.size ())
			v |= static_cast<uint8_t> (bytes[i + 1]) << 8;
		if (i + 2 < bytes.size ())
			v |= static_cast<uint8_t> (bytes[i + 2]);
		out += digits[(v >> 18) & 63];
		out += digits[(v >> 12) & 63];
		out += i + 1 < bytes.size () ? digits[(v >> 6) & 63] : '=';
		out += i + 2 < bytes.size () ? digits[v & 63] : '=';
	}
	return out;
}

std::vector<Preset> readPresets (Bridge::EffectBridge& bridge)
{
	std::vector<Preset> presets;
	const auto& table = bridge.table ();
	const int32_t program = table.indexOfRole (Role::Program);
	if (program < 0)
		return presets;
	const Parameter& list = table[program];
	auto* controller = bridge.controller ();
	for (size_t n = 0; n < list.entries.size (); ++n)
	{
		// Normalized value n / stepCount selects entry n: with 4 entries and stepCount 3, entry 2
		// is 2/3.
		bridge.setValue (program, static_cast<double> (n) / list.stepCount);
		Preset preset;
		preset.label = list.entries[n];
		// The chunk is loaded back before the ports are read, so a program whose saved state
		// cannot be loaded is skipped.
		if (!bridge.saveState (preset.state) ||
		    !bridge.loadState (preset.state.data (), preset.state.size ()))
			continue;
		for (const Parameter& p : table.all ())
			if (p.isInput ())
				preset.ports.emplace_back (p.symbol,
				                           portValue (p, controller->normalizedParamToPlain (
				                                             p.id, bridge.value (p.index))));
		presets.push_back (std::move (preset));
	}
	// Returns the program parameter to its first entry and reloads that preset's chunk, so the
	// bridge does not stay on the last program read.
	bridge.setValue (program, 0.0);
	if (!presets.empty ())
		bridge.loadState (presets.front ().state.data (), presets.front ().state.size ());
	return presets;
}

std::string manifestTtl (const BundleInfo& info, const std::vector<Preset>& presets)
{
	std::ostringstream out;
	out << kPrefixes;
	out << uri (pluginUri ()) << "\n\ta lv2:Plugin ;\n\tlv2:binary " << uri (info.binary)
	    << " ;\n\trdfs:seeAlso " << uri (info.pluginFile) << " .\n\n";
	out << uri (uiUri ()) << "\n\ta ui:X11UI ;\n\tui:binary " << uri (info.uiBinary)
	    << " ;\n\trdfs:seeAlso " << uri (info.pluginFile) << " .\n";
	for (size_t n = 0; n < presets.size (); ++n)
		out << "\n"
		    << uri (presetUri (static_cast<int> (n))) << "\n\ta pset:Preset ;\n\tlv2:appliesTo "
		    << uri (pluginUri ()) << " ;\n\trdfs:label " << turtleString (presets[n].label)
		    << " ;\n\trdfs:seeAlso " << uri (info.presetsFile) << " .\n";
	return out.str ();
}

std::string pluginTtl (const BundleInfo& info, Bridge::EffectBridge& bridge)
{
	auto& controller = *bridge.controller ();
	int version[4] = {};
	std::sscanf (info.version.c_str (), "%d.%d.%d.%d", &version[0], &version[1], &version[2],
	             &version[3]);
	std::ostringstream out;
	out << kPrefixes;
	out << uri (pluginUri ()) << "\n\ta lv2:Plugin , lv2:DistortionPlugin , doap:Project ;\n"
	    << "\tdoap:name " << turtleString (info.name) << " ;\n"
	    << "\tdoap:license <http://opensource.org/licenses/GPL-3.0> ;\n"
	    << "\tdoap:maintainer [\n\t\tfoaf:name " << turtleString (info.vendor)
	    << " ;\n\t\tfoaf:homepage " << uri (info.vendorUrl)
	    << " ;\n\t] ;\n"
	    // 0.0.3.0 is 0.30: an even minor version, as LV2 wants for a release.
	    << "\tlv2:minorVersion " << 2 * (version[0] * 10 + version[1]) << " ;\n"
	    << "\tlv2:microVersion " << version[2] * 10 + version[3] << " ;\n"
	    << "\tlv2:requiredFeature urid:map ;\n"
	    << "\tlv2:optionalFeature lv2:hardRTCapable , opts:options ;\n"
	    << "\tlv2:extensionData state:interface ;\n"
	    << "\tui:ui " << uri (uiUri ()) << " ;\n"
	    << "\tlv2:port\n";
	// Ports below kFirstParameterPort are fixed: the two audio inputs, the latency control output
	// and audio outputs; each ends with a comma since parameter ports follow.
	for (uint32_t i = 0; i < kFirstParameterPort; ++i)
	{
		const bool audio = i != kLatencyPort;
		const bool input = i == kInputLeft || i == kInputRight;
		out << "\t[\n\t\ta lv2:" << (input ? "InputPort" : "OutputPort")
		    << " , lv2:" << (audio ? "AudioPort" : "ControlPort") << " ;\n\t\tlv2:index " << i
		    << " ;\n\t\tlv2:symbol " << turtleString (kFixedPorts[i].symbol) << " ;\n\t\tlv2:name "
		    << turtleString (kFixedPorts[i].name) << " ;\n";
		if (!audio)
			out << "\t\tlv2:designation lv2:latency ;\n"
			    << "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer ;\n"
			    << "\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 65536.0 ;\n"
			    << "\t\tunits:unit units:frame ;\n";
		out << "\t] ,\n";
	}
	// Parameters with a negative port are not published; the others are joined by commas and the
	// list is closed with a full stop.
	bool first = true;
	for (const Parameter& p : bridge.table ().all ())
	{
		if (p.port < 0)
			continue;
		out << (first ? "" : " ,\n");
		first = false;
		writeParameterPort (out, p, controller);
	}
	out << " .\n\n";

	// The state's one property: the effect's chunk.
	out << uri (stateKeyUri ()) << "\n\ta rdf:Property ;\n\trdfs:label \"Amplifier state\" ;\n"
	    << "\trdfs:range atom:Chunk .\n\n";
	out << uri (uiUri ()) << "\n\ta ui:X11UI ;\n"
	    << "\tlv2:requiredFeature ui:idleInterface , ui:parent , urid:map ;\n"
	    << "\tlv2:optionalFeature ui:resize , ui:touch , ui:noUserResize ;\n"
	    << "\tlv2:extensionData ui:idleInterface .\n";
	return out.str ();
}

// Each preset carries its chunk as base64 under the state key, then its input port values, with
// its URI taken from its index as in manifestTtl.
std::string presetsTtl (const std::vector<Preset>& presets)
{
	std::ostringstream out;
	out << kPrefixes;
	for (size_t n = 0; n < presets.size (); ++n)
	{
		const Preset& preset = presets[n];
		out << uri (presetUri (static_cast<int> (n))) << "\n\ta pset:Preset ;\n\tlv2:appliesTo "
		    << uri (pluginUri ()) << " ;\n\trdfs:label " << turtleString (preset.label) << " ;\n"
		    << "\tstate:state [\n\t\t" << uri (stateKeyUri ()) << " \"" << base64 (preset.state)
		    << "\"^^xsd:base64Binary ;\n\t] ;\n\tlv2:port";
		for (size_t i = 0; i < preset.ports.size (); ++i)
			out << (i ? " , " : " ") << "[\n\t\tlv2:symbol " << turtleString (preset.ports[i].first)
			    << " ;\n\t\tpset:value " << turtleNumber (preset.ports[i].second) << " ;\n\t]";
		out << " .\n\n";
	}
	return out.str ();
}

bool writeBundle (const std::string& folder, const BundleInfo& info, Bridge::EffectBridge& bridge,
                  std::string& error)
{
	// Presets are read first: reading them moves the bridge through its programs and leaves it at
	// the first before the plug-in description is built.
	const std::vector<Preset> presets = readPresets (bridge);
	const std::pair<std::string, std::string> files[] = {
	    {"manifest.ttl", manifestTtl (info, presets)},
	    {info.pluginFile, pluginTtl (info, bridge)},
	    {info.presetsFile, presetsTtl (presets)}};
	for (const auto& [name, text] : files)
	{
		// Binary mode keeps the newlines as written; each file is truncated, and a failure stops
		// the loop with the files already written left in place.
		std::ofstream file (folder + "/" + name, std::ios::binary | std::ios::trunc);
		file << text;
		if (!file.good ())
		{
			error = "cannot write " + folder + "/" + name;
			return false;
		}
	}
	return true;
}

} // namespace Ferrowind::Lv2

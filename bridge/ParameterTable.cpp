/*
 * Builds an indexed view of a controller's parameters. Each entry gets its info, plain range and
 * step names, a role derived from its flags, and a unique lowercase symbol. Controls, bypass and
 * meters also get a port number counted from firstPort. Lookups go by VST 3 id through a sorted
 * list with binary search, by port through a dense list, and by role through a scan. build
 * replaces everything and must run before any lookup.
 */
#include "bridge/ParameterTable.h"

#include "bridge/Text.h"

#include <algorithm>
#include <set>

namespace Ferrowind::Bridge {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Flags are tested in priority order, so a read-only program change is Program, not Meter.
Role roleOf (int32_t flags)
{
	if (flags & ParameterInfo::kIsProgramChange)
		return Role::Program;
	if (flags & ParameterInfo::kIsBypass)
		return Role::Bypass;
	if (flags & ParameterInfo::kIsReadOnly)
		return Role::Meter;
	if (flags & ParameterInfo::kCanAutomate)
		return Role::Control;
	return Role::Hidden;
}

} // namespace

// Each run of other characters becomes one underscore, with none at either end, and letters are
// lowercased, so " Low Cut (Hz)" gives "low_cut_hz". A symbol that is empty or starts with a digit
// gets "p_", so "2nd" gives "p_2nd".
std::string ParameterTable::symbolFor (const std::string& title)
{
	std::string symbol;
	bool gap = false;
	for (const char c : title)
	{
		const bool alnum =
		    (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
		if (!alnum)
		{
			gap = !symbol.empty ();
			continue;
		}
		if (gap)
			symbol += '_';
		gap = false;
		symbol += (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c;
	}
	if (symbol.empty () || (symbol[0] >= '0' && symbol[0] <= '9'))
		symbol = "p_" + symbol;
	return symbol;
}

void ParameterTable::build (IEditController& controller, int32_t firstPort)
{
	m_Params.clear ();
	m_ById.clear ();
	m_ByPort.clear ();
	m_nFirstPort = firstPort;
	std::set<std::string> symbols;
	const int32_t count = std::max<int32_t> (0, controller.getParameterCount ());
	for (int32_t i = 0; i < count; ++i)
	{
		ParameterInfo info {};
		Parameter p;
		p.index = i;
		// When getParameterInfo fails, the parameter keeps its default fields but still takes an
		// index and a symbol.
		if (controller.getParameterInfo (i, info) == kResultOk)
		{
			p.id = info.id;
			p.flags = info.flags;
			p.stepCount = info.stepCount;
			p.role = roleOf (info.flags);
			p.title = toUtf8 (info.title);
			p.units = toUtf8 (info.units);
			p.defaultNormalized = info.defaultNormalizedValue;
			p.minimum = controller.normalizedParamToPlain (info.id, 0.0);
			p.maximum = controller.normalizedParamToPlain (info.id, 1.0);
			p.defaultPlain =
			    controller.normalizedParamToPlain (info.id, info.defaultNormalizedValue);
			// A stepped parameter gets stepCount+1 names; stepCount 2 names the values 0, 0.5 and
			// 1.
			for (int32_t s = 0; s <= info.stepCount && info.stepCount > 0; ++s)
			{
				String128 text {};
				controller.getParamStringByValue (info.id, static_cast<double> (s) / info.stepCount,
				                                  text);
				p.entries.push_back (toUtf8 (text));
			}
		}
		p.symbol = p.role == Role::Bypass ? "enabled" : symbolFor (p.title);
		// A symbol already taken gets _2, _3 and so on, so a second "gain" becomes "gain_2".
		for (int n = 2; !symbols.insert (p.symbol).second; ++n)
			p.symbol = symbolFor (p.title) + "_" + std::to_string (n);
		if (p.role == Role::Control || p.role == Role::Bypass || p.role == Role::Meter)
		{
			// Ports are dense: hidden and program parameters are skipped without leaving a gap.
			p.port = firstPort + static_cast<int32_t> (m_ByPort.size ());
			m_ByPort.push_back (i);
		}
		m_ById.emplace_back (p.id, i);
		m_Params.push_back (std::move (p));
	}
	m_nPorts = static_cast<int32_t> (m_ByPort.size ());
	std::sort (m_ById.begin (), m_ById.end ());
}

int32_t ParameterTable::indexOf (ParamID id) const
{
	auto it = std::lower_bound (m_ById.begin (), m_ById.end (),
	                            std::pair<ParamID, int32_t> (id, INT32_MIN));
	return it != m_ById.end () && it->first == id ? it->second : -1;
}

int32_t ParameterTable::indexOfPort (int32_t port) const
{
	const int32_t at = port - m_nFirstPort;
	return at >= 0 && at < m_nPorts ? m_ByPort[static_cast<size_t> (at)] : -1;
}

// Returns the first match in table order, or -1 when there is none.
int32_t ParameterTable::indexOfRole (Role role) const
{
	for (const Parameter& p : m_Params)
		if (p.role == role)
			return p.index;
	return -1;
}

} // namespace Ferrowind::Bridge

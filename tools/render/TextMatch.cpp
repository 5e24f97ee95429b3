/*
 * Suggests known names close to a misspelt one. editDistance gives the case-insensitive
 * Levenshtein distance. closestNames scores every candidate with it, lets a substring hit count as
 * distance 1, keeps names under a length-dependent limit, and orders them best first without
 * duplicates. suggestionText wraps that list in a " (did you mean …?)" tail for error messages, or
 * gives nothing.
 */
#include "tools/render/TextMatch.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace Ferrowind::Render {

namespace {

std::string lower (const std::string& text)
{
	std::string out (text);
	// The cast to unsigned char keeps bytes above 0x7F, such as UTF-8 continuation bytes, from
	// reaching tolower as negative values.
	for (char& c : out)
		c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
	return out;
}

} // namespace

size_t editDistance (const std::string& a, const std::string& b)
{
	const std::string x = lower (a);
	const std::string y = lower (b);
	// Only one row of the distance table is kept. Before inner step j, row holds the previous row;
	// diagonal carries its old entry j-1, and above saves entry j for the next step.
	std::vector<size_t> row (y.size () + 1);
	std::iota (row.begin (), row.end (), size_t {0});
	for (size_t i = 1; i <= x.size (); ++i)
	{
		size_t diagonal = row[0];
		row[0] = i;
		for (size_t j = 1; j <= y.size (); ++j)
		{
			const size_t above = row[j];
			row[j] =
			    std::min ({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
			diagonal = above;
		}
	}
	return row[y.size ()];
}

std::vector<std::string> closestNames (const std::string& wanted,
                                       const std::vector<std::string>& candidates, size_t count)
{
	const std::string key = lower (wanted);
	std::vector<std::pair<size_t, std::string>> scored;
	for (const auto& name : candidates)
	{
		if (name.empty ())
			continue;
		size_t distance = editDistance (wanted, name);
		// A fragment of a long name ("Freq" for "TS Freq") is as good as a near miss.
		if (!key.empty () && lower (name).find (key) != std::string::npos)
			distance = std::min<size_t> (distance, 1);
		// The tolerance grows with the longer name: up to 8 characters it is 2, and a 12-character
		// name allows 4. With "Freq" and "TS Freq" the raw distance is 3, but the substring hit
		// lowers it to 1, under the limit of 2.
		const size_t limit = std::max<size_t> (2, std::max (wanted.size (), name.size ()) / 3);
		if (distance <= limit)
			scored.emplace_back (distance, name);
	}
	// The stable sort keeps candidates with equal distance in their original order.
	std::stable_sort (scored.begin (), scored.end (),
	                  [] (const auto& l, const auto& r) { return l.first < r.first; });
	std::vector<std::string> out;
	for (const auto& entry : scored)
	{
		// With count 0 this stops before the first entry, so nothing is returned.
		if (out.size () == count)
			break;
		if (std::find (out.begin (), out.end (), entry.second) == out.end ())
			out.push_back (entry.second);
	}
	return out;
}

std::string suggestionText (const std::string& wanted, const std::vector<std::string>& candidates)
{
	const auto names = closestNames (wanted, candidates);
	if (names.empty ())
		return {};
	std::string text = " (did you mean ";
	for (size_t i = 0; i < names.size (); ++i)
		text += (i ? ", \"" : "\"") + names[i] + "\"";
	return text + "?)";
}

} // namespace Ferrowind::Render

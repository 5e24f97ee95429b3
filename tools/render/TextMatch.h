#pragma once
// Closest-name suggestions for misspelt titles and preset names.

#include <string>
#include <vector>

namespace Ferrowind::Render {

// Edit distance, ignoring case.
size_t editDistance (const std::string& a, const std::string& b);

// Up to `count` candidates near `wanted`, best first; far-off names are left out.
std::vector<std::string> closestNames (const std::string& wanted,
                                       const std::vector<std::string>& candidates,
                                       size_t count = 3);

// ` (did you mean "A", "B"?)`, or nothing when there is no close name.
std::string suggestionText (const std::string& wanted, const std::vector<std::string>& candidates);

} // namespace Ferrowind::Render

#pragma once
// Comparing names without regard to case, as the service stores them: only the ASCII letters
// fold, the same rule as SQLite's NOCASE columns, so a check in code and a look-up in the
// database agree.

#include <string>
#include <string_view>

namespace kx::mediation_server {

std::string AsciiLower(std::string_view text);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kx::mediation_server

#pragma once
// The text shown to the user when a session has ended for good, chosen from the session's end
// reason by its end codes (EndCode, end_code.h): a held consultant program has its own
// explanation, a normal end by either side shows nothing, and anything else shows the reason
// itself.

#include <string>
#include <string_view>

namespace kx::startup {

std::string EndDisplayText(std::string_view end_reason);

}  // namespace kx::startup

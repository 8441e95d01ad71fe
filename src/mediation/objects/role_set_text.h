#pragma once
// Role sets and their text form, as the server answers an authorisation (result 417) and as user
// records carry them.
//
// There are eleven roles, 0 to 10; a set is a 16-bit mask with bit n for role n (bits 11 to 15
// never set). Text form: every role of the set in ascending order, each followed by ";"
// ("0;3;5;"); the empty set is the empty text.

#include <cstdint>
#include <string>
#include <string_view>

namespace kx::mediation {

using RoleSet = std::uint16_t;

inline constexpr int kRoleCount = 11;

// Reads the decimal number before each ";" as a role. The scan stops at the first empty element
// (a text that begins with ";" is the empty set) and at a last element that has no ";" after it,
// which is not taken. Numbers outside 0..10 are ignored. Throws foundation::EConvertError for an
// element that is not a number.
RoleSet RoleSetFromText(std::string_view text);

std::string RoleSetToText(RoleSet roles);

}  // namespace kx::mediation

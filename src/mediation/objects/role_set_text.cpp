/*
 * Converts role sets between 16-bit masks and ";"-terminated lists of role numbers.
 */
#include "mediation/objects/role_set_text.h"

#include "foundation/int_text.h"

namespace kx::mediation {

RoleSet RoleSetFromText(std::string_view text) {
  RoleSet roles = 0;
  for (std::size_t semicolon = text.find(';'); semicolon != std::string_view::npos;
       semicolon = text.find(';')) {
    const std::string_view element = text.substr(0, semicolon);
    if (element.empty()) break;
    const std::int32_t role = foundation::StrToInt(element);
    // Roles outside 0..10 are dropped: "2;12;" gives bit 2 only, mask 0x0004.
    if (role >= 0 && role < kRoleCount) roles = static_cast<RoleSet>(roles | (1u << role));
    text.remove_prefix(semicolon + 1);
  }
  return roles;
}

std::string RoleSetToText(RoleSet roles) {
  std::string text;
  for (int role = 0; role < kRoleCount; ++role) {
    // Ascending bit order gives one text per set: mask 0x0029 has bits 0, 3 and 5 and becomes
    // "0;3;5;".
    if (roles & (1u << role)) text += foundation::IntToStr(role) + ";";
  }
  return text;
}

}  // namespace kx::mediation

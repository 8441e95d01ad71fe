#pragma once
// Helpers for the typed code families (transport errors, caller errors, hello refusals, cycle
// results, end codes): each is an enum class whose values are the numbers that travel in error
// reports and appear in end texts as " (NNN)". Each family gives a ToString that returns
// kUnknownCodeName for a number it does not list, which is what KnownCode relies on.
//
// Plain functions, any thread.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/int_text.h"

namespace kx::foundation {

inline constexpr std::string_view kUnknownCodeName = "?";

// The number a code carries on the wire and in texts.
template <class Code>
requires std::is_enum_v<Code>
constexpr int CodeNumber(Code code) { return static_cast<int>(code); }

// A number that came from a peer, a socket or a stored field as a code of one family, when the
// family lists it; nothing otherwise (the caller keeps the raw number for its texts).
template <class Code>
requires std::is_enum_v<Code>
constexpr std::optional<Code> KnownCode(std::int64_t number) {
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    return std::nullopt;
  const Code code = static_cast<Code>(static_cast<int>(number));
  if (ToString(code) == kUnknownCodeName) return std::nullopt;
  return code;
}

// Whether a raw number is this code.
template <class Code>
requires std::is_enum_v<Code>
constexpr bool IsCode(std::int64_t number, Code code) { return number == CodeNumber(code); }

// A code as end texts carry it, "(NNN)"; the session puts a space before each.
template <class Code>
requires std::is_enum_v<Code> std::string CodeInParentheses(Code code) {
  return "(" + IntToStr(CodeNumber(code)) + ")";
}

}  // namespace kx::foundation

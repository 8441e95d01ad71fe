#pragma once
// The one reader for every text-to-number conversion in the program, so that
// configuration strings, server answers and stored values all accept the same forms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::foundation {

// Accepts optional leading blanks, an optional "+" or "-", then either decimal digits or
// "$" followed by up to eight hexadecimal digits. Decimal values must lie in the signed
// 32-bit range; a hexadecimal value is the 32-bit pattern it spells, so "$FFFFFFFF" is -1,
// as the stored values of older versions were written. Anything else (empty text, trailing
// characters, overflow) is rejected.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt, but throws EConvertError naming the text when it is not a number.
std::int32_t StrToInt(std::string_view text);

// Decimal text of a value, the form every writer uses.
std::string IntToStr(std::int64_t value);

}  // namespace kx::foundation

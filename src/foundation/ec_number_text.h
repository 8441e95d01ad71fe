#pragma once
// The text form of an elliptic-curve number, in which keys, secrets and messages travel.
//
// The number's 16-bit units, least significant first, form one bit string (each unit's bit 0
// first). The string is cut into 6-bit groups, the last one filled with zero bits, and each
// group is written as one digit of the program's Base64 alphabet (base64.h), group bit 0 being
// bit 0 of the digit's value. A number of c units (its stored count) takes ceil(16*c/6)
// digits; 17 units take 46.
//
// Reading reverses this: d digits give (6*d) div 16 units, and bits beyond them are dropped.
// The count is kept as read, zero top units included (see ec_vlong.h for why that matters).
// Free functions without state; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/ec_vlong.h"

namespace kx::foundation::ec {

// The most units a number of the kit has; texts are read up to that.
inline constexpr std::size_t kMaxNumberUnits = 17;

// The text of the number's Count() units.
std::string NumberText(const VLong& number);

// The number of a text. std::nullopt for a character outside the alphabet or a text of more
// than kMaxNumberUnits units (more than 47 digits). The empty text is zero with count 0.
std::optional<VLong> ReadNumberText(std::string_view text);

}  // namespace kx::foundation::ec

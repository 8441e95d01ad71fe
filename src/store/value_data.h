#pragma once
// Stored values and the plain byte forms of the texts and numbers they hold.
//
// A text is stored as its Windows-1252 bytes followed by one zero byte; an integer as its four
// bytes, least significant first. The API speaks UTF-8, so the conversion happens here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::store {

// The registry's value types that the store reads and writes. Other type numbers found in a
// store file are kept as they are.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

// One value as stored: its type number and its bytes (one char per byte).
struct StoredValue {
  std::uint32_t type = 0;
  std::string data;

  friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

// The stored bytes of a UTF-8 text; characters without a Windows-1252 byte become "?".
std::string TextToData(std::string_view utf8);

// The UTF-8 text of stored bytes: everything before the first zero byte, or all of them when
// there is none (a value written by others may lack the zero byte, and losing its last
// character would be wrong). No length limit applies.
std::string TextFromData(std::string_view data);

std::string IntegerToData(std::int32_t value);

// The integer of exactly four bytes; anything else is no integer.
std::optional<std::int32_t> IntegerFromData(std::string_view data);

}  // namespace kx::store

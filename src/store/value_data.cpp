/*
 * Converts UTF-8 texts and 32-bit integers to and from the byte strings stored as value data;
 * texts go through foundation's Windows-1252 conversion.
 */
#include "store/value_data.h"

#include "foundation/win1252.h"

namespace kx::store {

std::string TextToData(std::string_view utf8) {
  std::string data = foundation::Utf8ToWin1252(utf8);
  data += '\0';
  return data;
}

std::string TextFromData(std::string_view data) {
  return foundation::Win1252ToUtf8(data.substr(0, data.find('\0')));
}

std::string IntegerToData(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string data(4, '\0');
  // Example: 258 gives the bytes 02 01 00 00. -1 goes through its unsigned bits and gives FF FF FF
  // FF.
  for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return data;
}

std::optional<std::int32_t> IntegerFromData(std::string_view data) {
  if (data.size() != 4) return std::nullopt;
  std::uint32_t bits = 0;
  // Reads from the last byte down, which undoes IntegerToData.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<std::uint8_t>(data[i]);
  return static_cast<std::int32_t>(bits);
}

}  // namespace kx::store

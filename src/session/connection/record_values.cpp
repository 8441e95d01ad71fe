/*
 * Encodes and decodes the values that record data carries: 32-bit numbers as four little-endian
 * bytes, and texts converted between UTF-8 and Windows-1252.
 */
#include "session/connection/record_values.h"

#include "foundation/win1252.h"

namespace kx::session::connection {

std::vector<std::uint8_t> U32Bytes(std::uint32_t value) {
  std::vector<std::uint8_t> out;
  PutU32(out, value);
  return out;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Low byte first: 0x01020304 becomes 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

std::uint32_t ReadU32(std::span<const std::uint8_t> data, std::size_t offset) {
  // The offset is checked before subtracting so that the size cannot wrap; offset 6 into 4 bytes
  // throws.
  if (offset > data.size() || data.size() - offset < 4) {
    throw MalformedRecord("record too short for a 32-bit value");
  }
  return static_cast<std::uint32_t>(data[offset]) |
         static_cast<std::uint32_t>(data[offset + 1]) << 8 |
         static_cast<std::uint32_t>(data[offset + 2]) << 16 |
         static_cast<std::uint32_t>(data[offset + 3]) << 24;
}

std::vector<std::uint8_t> TextBytes(std::string_view utf8) {
  const std::string bytes = foundation::Utf8ToWin1252(utf8);
  return {bytes.begin(), bytes.end()};
}

std::string BytesText(std::span<const std::uint8_t> data) {
  return foundation::Win1252ToUtf8(AsText(data));
}

std::string_view AsText(std::span<const std::uint8_t> data) {
  // The view borrows the span's bytes and stays valid only while they do.
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace kx::session::connection

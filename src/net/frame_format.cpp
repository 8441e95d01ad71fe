/*
 * Encodes and decodes the four-byte little-endian length field that opens every frame.
 */
#include "net/frame_format.h"

#include <stdexcept>

namespace kx::net {

std::array<std::uint8_t, kFrameHeaderBytes> LengthField(std::size_t body_size) {
  if (body_size > kMaxBodyBytes) throw std::length_error("frame body too long");
  const auto length = static_cast<std::uint32_t>(body_size);
  // Lowest byte first: a body of 300 bytes gives the bytes 2C 01 00 00.
  return {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
}

std::int32_t ReadLengthField(std::span<const std::uint8_t, kFrameHeaderBytes> header) {
  const std::uint32_t value =
      static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
      static_cast<std::uint32_t>(header[2]) << 16 | static_cast<std::uint32_t>(header[3]) << 24;
  // The value is read as signed, so a field with its top bit set gives a negative length, which
  // the frame reader refuses.
  return static_cast<std::int32_t>(value);
}

}  // namespace kx::net

#pragma once
// The frame every TCP connection of the program carries, in both directions: a signed 32-bit
// little-endian body length, then that many body bytes. No magic, no checksum, no padding.
//
// Limits. A receiver holds at most kMaxFrameBytes bytes for one frame, length field included,
// so the largest body that can arrive is kMaxBodyBytes; a length field outside
// 0..kMaxBodyLenField is refused outright. Length fields from kMaxBodyBytes + 1 to
// kMaxBodyLenField pass the field check but can never complete.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kx::net {

inline constexpr std::size_t kFrameHeaderBytes = 4;
inline constexpr std::size_t kMaxFrameBytes = 0x20000;  // 131072
inline constexpr std::int32_t kMaxBodyLenField = 0x20000;
inline constexpr std::size_t kMaxBodyBytes = kMaxFrameBytes - kFrameHeaderBytes;
// Bytes a socket tolerates while it owes an answer before it gives up on the peer.
inline constexpr std::size_t kMaxJunkBytes = 0x10000;  // 65536

// The length field of a frame with a body of body_size bytes. Throws std::length_error above
// kMaxBodyBytes, since no receiver would take such a frame.
std::array<std::uint8_t, kFrameHeaderBytes> LengthField(std::size_t body_size);

// The length field at the start of a frame (four bytes, little-endian, signed).
std::int32_t ReadLengthField(std::span<const std::uint8_t, kFrameHeaderBytes> header);

}  // namespace kx::net

#pragma once
// Readiness of a file descriptor as a set of flags, for Reactor watches. A watch asks for kRead
// and/or kWrite; its callback learns which of those fired, and kError and kHangUp arrive whether
// asked for or not, since the kernel always reports them.

#include <cstdint>

namespace kx::platform {

enum class IoEvents : std::uint32_t {
  kNone = 0,
  kRead = 1,    // data to read, or end of stream
  kWrite = 2,   // room to write
  kError = 4,   // an error is pending on the descriptor (read it with SO_ERROR for sockets)
  kHangUp = 8,  // the other end is gone
};

constexpr IoEvents operator|(IoEvents a, IoEvents b) {
  return static_cast<IoEvents>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr IoEvents operator&(IoEvents a, IoEvents b) {
  return static_cast<IoEvents>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

// True when set holds any of flags.
constexpr bool Has(IoEvents set, IoEvents flags) { return (set & flags) != IoEvents::kNone; }

}  // namespace kx::platform

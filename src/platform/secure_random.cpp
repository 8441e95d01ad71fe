#include "platform/secure_random.h"

#include <array>
#include <stdexcept>

namespace kx::platform {

std::uint32_t SecureRandom::NextU32() {
  std::array<std::uint8_t, 4> bytes{};
  Fill(bytes);
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint32_t SecureRandom::Below(std::uint32_t bound) {
  if (bound == 0) throw std::invalid_argument("SecureRandom::Below needs a bound above 0");
  // 2^32 mod bound: the draws below it are the surplus that would make the low results likelier.
  const std::uint32_t surplus = (0u - bound) % bound;
  for (;;) {
    const std::uint32_t draw = NextU32();
    if (draw >= surplus) return draw % bound;
  }
}

}  // namespace kx::platform

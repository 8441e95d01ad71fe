#pragma once
// The source of randomness for keys, tickets, connection ids, session numbers and passwords.
// The program creates one SystemRandom at start and hands it down; tests pass a FakeRandom
// (platform/testing/fake_random.h) to get the same bytes on every run.

#include <cstdint>
#include <span>

namespace kx::platform {

class SecureRandom {
 public:
  virtual ~SecureRandom() = default;

  // Fills the whole buffer or throws. Whether one object may be used from several threads at
  // once is up to the implementation.
  virtual void Fill(std::span<std::uint8_t> out) = 0;

  // Four bytes from Fill, read little-endian.
  std::uint32_t NextU32();

  // A number in [0, bound), every value equally likely: draws that fall into the short last
  // stretch of the 32-bit range, which would favour the small results, are drawn again.
  // Throws std::invalid_argument when bound is 0.
  std::uint32_t Below(std::uint32_t bound);
};

}  // namespace kx::platform

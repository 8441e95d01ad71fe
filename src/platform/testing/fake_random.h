#pragma once
// Reproducible "randomness" for tests: the same seed gives the same byte stream, however the
// stream is cut into Fill() calls. Not for anything secret. One object per thread.

#include <cstdint>
#include <span>

#include "platform/secure_random.h"

namespace kx::testing {

class FakeRandom final : public platform::SecureRandom {
 public:
  explicit FakeRandom(std::uint64_t seed);

  void Fill(std::span<std::uint8_t> out) override;

 private:
  std::uint64_t state_;
  std::uint64_t word_ = 0;   // the current 8 bytes of the stream
  unsigned bytes_left_ = 0;  // how many of them are not yet handed out
};

}  // namespace kx::testing

#pragma once
// Randomness from the kernel (getrandom(2), which blocks only until the kernel's pool is first
// seeded after boot). The object has no state; one instance may serve all threads at once.

#include "platform/secure_random.h"

namespace kx::platform {

class SystemRandom final : public SecureRandom {
 public:
  // Reads until the buffer is full, since the kernel may return fewer bytes than asked for (at
  // most 32 MiB per call, or less when a signal arrives). Throws std::system_error on failure.
  void Fill(std::span<std::uint8_t> out) override;
};

}  // namespace kx::platform

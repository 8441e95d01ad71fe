/*
 * Fills the log and antilog tables by stepping through the powers of t, once, on first use.
 */
#include "foundation/ec_gf15.h"

namespace kx::foundation::ec {

const Gf15& Gf15::Tables() {
  static const Gf15 tables;
  return tables;
}

Gf15::Gf15() {
  std::uint32_t power = 1;
  for (unsigned i = 0; i < kGroupOrder; ++i) {
    exp_[i] = static_cast<std::uint16_t>(power);
    exp_[i + kGroupOrder] = static_cast<std::uint16_t>(power);
    log_[power] = static_cast<std::uint16_t>(i);
    power <<= 1;
    // Xor with kModulus clears bit 15 and adds t + 1, since t^15 = t + 1.
    if (power & 0x8000) power ^= kModulus;
  }
  log_[0] = kGroupOrder;
}

}  // namespace kx::foundation::ec

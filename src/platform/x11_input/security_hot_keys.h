#pragma once
// The two hot keys that switch remote control off. The show key (pvkc) is registered under ids
// 0-15 for every modifier combination allowed by its mask (pmbm), the second key (fvkc, when set)
// under ids 64-79 for the combinations of fmbm; the id's low four bits are the combination. Where
// both keys are the same and a combination is allowed for both, only the second key's id is
// registered, since its presses act in more situations.

#include <cstdint>

#include "platform/x11_input/hot_key_registry.h"

namespace kx::platform {

struct SecurityKeySettings {
  int show_key = 122;                        // pvkc (F11)
  std::uint16_t show_combinations = 0xFFFF;  // pmbm
  int second_key = 0;                        // fvkc, 0 = none
  std::uint16_t second_combinations = 64;    // fmbm
};

inline constexpr int kFirstShowKeyId = 0;
inline constexpr int kFirstSecondKeyId = 64;

// Registers what the settings allow; returns how many registrations failed (keys another
// program holds).
int RegisterSecurityKeys(HotKeyRegistry& registry, const SecurityKeySettings& settings);
void UnregisterSecurityKeys(HotKeyRegistry& registry);

}  // namespace kx::platform

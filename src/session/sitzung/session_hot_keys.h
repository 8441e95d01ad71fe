#pragma once
// The session's two hot key sets. The show keys (pvkc) are registered under ids 0-15, one per
// modifier combination j (bit 0 Shift, 1 Control, 2 Alt, 3 Windows) allowed by the mask pmbm,
// while the peer may control this computer; a combination that the second key (fvkc, same key)
// also has is left to the second key. The second keys (fvkc, when set) go under ids 64-79 for the
// combinations allowed by fmbm. Unregistering removes the same ids. What a press does is the
// main form's business. Main thread only.

#include "platform/x11_input/hot_key_registry.h"

namespace kx::session::sitzung {

struct HotKeySettings {
  int show_key = 122;                // pvkc
  unsigned show_combinations = 0;    // pmbm
  int second_key = 0;                // fvkc; 0 = none
  unsigned second_combinations = 0;  // fmbm
};

inline constexpr int kShowKeyIdBase = 0;
inline constexpr int kSecondKeyIdBase = 64;
inline constexpr int kCombinations = 16;

void RegisterShowKeys(platform::HotKeyRegistry& registry, const HotKeySettings& settings);
void UnregisterShowKeys(platform::HotKeyRegistry& registry);
void RegisterSecondKeys(platform::HotKeyRegistry& registry, const HotKeySettings& settings);
void UnregisterSecondKeys(platform::HotKeyRegistry& registry);

}  // namespace kx::session::sitzung

/*
 * Walks all 16 modifier combinations for each key and registers each allowed one under its base id
 * plus the combination. A refusal is counted without stopping the walk. Unregistering forgets all
 * 32 possible ids, registered or not.
 */
#include "platform/x11_input/security_hot_keys.h"

namespace kx::platform {
namespace {

// Bit j of the mask allows combination j; the default fmbm of 64 allows only combination 6, which
// is Control with Alt.
bool Allowed(std::uint16_t mask, int combination) { return ((mask >> combination) & 1) != 0; }

}  // namespace

int RegisterSecurityKeys(HotKeyRegistry& registry, const SecurityKeySettings& s) {
  int failed = 0;
  for (int j = 0; j < 16; ++j) {
    if (!Allowed(s.show_combinations, j)) continue;
    if (s.second_key != 0 && s.show_key == s.second_key && Allowed(s.second_combinations, j)) {
      continue;
    }
    if (!registry.Register(kFirstShowKeyId + j, s.show_key, j)) ++failed;
  }
  if (s.second_key == 0) return failed;
  for (int j = 0; j < 16; ++j) {
    if (!Allowed(s.second_combinations, j)) continue;
    if (!registry.Register(kFirstSecondKeyId + j, s.second_key, j)) ++failed;
  }
  return failed;
}

void UnregisterSecurityKeys(HotKeyRegistry& registry) {
  for (int j = 0; j < 16; ++j) {
    registry.Unregister(kFirstShowKeyId + j);
    registry.Unregister(kFirstSecondKeyId + j);
  }
}

}  // namespace kx::platform

/*
 * Registers and removes the show keys and the second keys with one registry id per modifier
 * combination. The id is the set's base plus the combination index, and a bit of the mask decides
 * whether that combination is used.
 */
#include "session/sitzung/session_hot_keys.h"

namespace kx::session::sitzung {
namespace {

// Tests bit number combination of the mask; for example, mask 5 allows combinations 0 and 2.
bool Allowed(unsigned mask, int combination) { return (mask >> combination) & 1U; }

}  // namespace

void RegisterShowKeys(platform::HotKeyRegistry& registry, const HotKeySettings& settings) {
  for (int j = 0; j < kCombinations; ++j) {
    if (!Allowed(settings.show_combinations, j)) continue;
    // A show combination already held by the same second key is left to the second key, so that
    // key and combination are not registered twice.
    const bool second_has_it = settings.second_key != 0 &&
                               settings.show_key == settings.second_key &&
                               Allowed(settings.second_combinations, j);
    if (!second_has_it) registry.Register(kShowKeyIdBase + j, settings.show_key, j);
  }
}

// Removes every show id, whether or not it was registered.
void UnregisterShowKeys(platform::HotKeyRegistry& registry) {
  for (int j = 0; j < kCombinations; ++j) registry.Unregister(kShowKeyIdBase + j);
}

void RegisterSecondKeys(platform::HotKeyRegistry& registry, const HotKeySettings& settings) {
  if (settings.second_key == 0) return;
  for (int j = 0; j < kCombinations; ++j) {
    if (Allowed(settings.second_combinations, j)) {
      registry.Register(kSecondKeyIdBase + j, settings.second_key, j);
    }
  }
}

void UnregisterSecondKeys(platform::HotKeyRegistry& registry) {
  for (int j = 0; j < kCombinations; ++j) registry.Unregister(kSecondKeyIdBase + j);
}

}  // namespace kx::session::sitzung

/*
 * Checks RegisterSecurityKeys against a fake registry that records id to (key, combination). Each
 * set bit i of show_combinations registers show_key under id i, and each bit i of
 * second_combinations registers second_key under id 64 + i. The result counts registrations the
 * registry refused, and UnregisterSecurityKeys removes them all.
 */
#include "platform/x11_input/security_hot_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/x11_input/fake_hot_key_registry.h"

namespace kx::platform {
namespace {

using Keys = std::map<int, std::pair<int, int>>;

TEST(SecurityHotKeys, RegistersEveryAllowedCombination) {
  FakeHotKeyRegistry registry;
  EXPECT_EQ(RegisterSecurityKeys(registry, {.show_key = 122,
                                            .show_combinations = 0b0101,
                                            .second_key = 123,
                                            .second_combinations = 0b1000}),
            0);
  // 0b0101 sets bits 0 and 2, giving ids 0 and 2; 0b1000 sets bit 3, giving id 67.
  EXPECT_EQ(registry.keys(), (Keys{{0, {122, 0}}, {2, {122, 2}}, {67, {123, 3}}}));

  UnregisterSecurityKeys(registry);
  EXPECT_TRUE(registry.keys().empty());
}

TEST(SecurityHotKeys, TheSameKeyForBothGoesToTheSecondId) {
  FakeHotKeyRegistry registry;
  RegisterSecurityKeys(registry, {.show_key = 122,
                                  .show_combinations = 0b0011,
                                  .second_key = 122,
                                  .second_combinations = 0b0010});
  // Both ask for combination 1 of key 122, so it is held only under 65.
  EXPECT_EQ(registry.keys(), (Keys{{0, {122, 0}}, {65, {122, 1}}}));
}

TEST(SecurityHotKeys, CountsKeysHeldElsewhereAndPressesReachTheHandler) {
  std::vector<int> pressed;
  FakeHotKeyRegistry registry([&](int id) { pressed.push_back(id); });
  // Combination 4 is held elsewhere, so of bits 0 and 4 only 0 registers and one refusal is
  // counted.
  registry.taken_combinations = {4};
  EXPECT_EQ(RegisterSecurityKeys(registry, {.show_key = 122, .show_combinations = 0b10001}), 1);
  EXPECT_EQ(registry.keys(), (Keys{{0, {122, 0}}}));
  EXPECT_TRUE(registry.Press(0));
  EXPECT_FALSE(registry.Press(4));
  EXPECT_EQ(pressed, std::vector<int>{0});
}

}  // namespace
}  // namespace kx::platform

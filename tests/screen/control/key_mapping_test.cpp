/*
 * These tests check VirtualKeyFromToolkitKey, which maps a toolkit key code plus a keypad flag to
 * a virtual key code, with 0 for a key that is not sent. A table of cases covers letters, digits,
 * keypad keys, shifted symbols, dead keys, function keys, navigation keys and modifiers.
 */
#include "screen/control/key_mapping.h"

#include <gtest/gtest.h>

#include "screen/control/toolkit_keys.h"
#include "screen/control/virtual_keys.h"

namespace kx::screen::control {
namespace {

namespace tk = toolkit_key;

TEST(KeyMapping, ToolkitKeysToVirtualKeys) {
  struct Case {
    int key;
    bool keypad;
    int virtual_key;
  };
  // Letters map to their upper-case code whatever their case. Keypad digits move into the numpad
  // range. A shifted symbol maps to its unshifted key, so '!' gives '1'. AltGr maps to plain Alt,
  // and Meta maps to left Windows.
  const Case cases[] = {
      {'A', false, 0x41},
      {'z', false, 0x5A},
      {'7', false, 0x37},
      {'7', true, vk::kNumpad0 + 7},
      {'+', true, vk::kAdd},
      {',', true, vk::kDecimal},
      {'!', false, '1'},
      {'?', false, vk::kOem2},
      {'\\', false, vk::kOem5},
      {tk::kDeadCircumflex, false, vk::kOem5},
      {0xDF, false, vk::kOem4},  // ß
      {' ', false, vk::kSpace},
      {tk::kF1, false, vk::kF1},
      {tk::kF1 + 10, false, vk::kF11},
      {tk::kF24, false, vk::kF24},
      {tk::kEscape, false, vk::kEscape},
      {tk::kBacktab, false, vk::kTab},
      {tk::kEnter, true, vk::kReturn},
      {tk::kHome, true, vk::kHome},
      {tk::kDelete, false, vk::kDelete},
      {tk::kControl, false, vk::kControl},
      {tk::kAltGr, false, vk::kAlt},
      {tk::kSuperRight, false, vk::kRightWindows},
      {tk::kMeta, false, vk::kLeftWindows},
      {tk::kCancel, false, vk::kBreak},
      // Keys without a virtual key are not sent.
      {0x01000100, false, 0},
      {0x20AC, false, 0},
      {-1, false, 0},
  };
  // A failure prints the key in hex together with its keypad flag.
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromToolkitKey(c.key, c.keypad), c.virtual_key)
        << std::hex << c.key << " keypad " << c.keypad;
  }
}

}  // namespace
}  // namespace kx::screen::control

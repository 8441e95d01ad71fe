/*
 * Checks that KeysymsForVirtualKey turns a numeric virtual key into X keysyms, most preferred
 * first, and yields nothing for codes it does not map.
 */
#include "platform/x11_input/keysym_table.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

namespace kx::platform {
namespace {

TEST(KeysymTable, VirtualKeysToKeysymsInOrderOfPreference) {
  struct Case {
    int virtual_key;
    std::vector<unsigned long> keysyms;
  };
  // Letters map to lowercase keysyms; 0, 7, 255 and the out-of-range 256 and -1 give empty lists.
  const Case cases[] = {
      {'A', {XK_a}},
      {'Z', {XK_z}},
      {'0', {XK_0}},
      {105, {XK_KP_9}},
      {112, {XK_F1}},
      {135, {XK_F24}},
      {13, {XK_Return}},
      {17, {XK_Control_L}},
      {163, {XK_Control_R}},
      {165, {XK_Alt_R, XK_ISO_Level3_Shift, XK_Mode_switch}},
      {91, {XK_Super_L}},
      {46, {XK_Delete}},
      {3, {XK_Break}},
      {220, {XK_backslash, XK_dead_circumflex, XK_asciicircum}},
      {191, {XK_slash, XK_numbersign}},
      {0, {}},
      {7, {}},
      {255, {}},
      {256, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    const auto got = KeysymsForVirtualKey(c.virtual_key);
    // Copied into a vector so the returned range compares with the expected list.
    EXPECT_EQ(std::vector<unsigned long>(got.begin(), got.end()), c.keysyms) << c.virtual_key;
  }
}

}  // namespace
}  // namespace kx::platform

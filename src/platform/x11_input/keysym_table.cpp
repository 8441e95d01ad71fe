/*
 * Builds a 256-entry table from virtual key to candidate keysyms once, on the first lookup, and
 * hands out read-only views into it. Loops fill the letters, digits, keypad digits and function
 * keys, and single entries cover the rest. Some entries list several keysyms, for keys that may be
 * known under more than one.
 */
#include "platform/x11_input/keysym_table.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>
#include <vector>

namespace kx::platform {
namespace {

using Keysyms = std::vector<unsigned long>;

std::array<Keysyms, 256> BuildTable() {
  std::array<Keysyms, 256> t;
  // Letters give the lowercase keysym: 'C' yields XK_a + 2, which is XK_c.
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = {static_cast<unsigned long>(XK_a + (c - 'A'))};
  for (int d = 0; d <= 9; ++d) {
    t['0' + d] = {static_cast<unsigned long>(XK_0 + d)};
    // Virtual keys 96 to 105 are the keypad digits, so 96 + 3 gives XK_KP_3.
    t[96 + d] = {static_cast<unsigned long>(XK_KP_0 + d)};
  }
  // Twenty-four function keys start at 112: 122 gives XK_F1 + 10, which is XK_F11, the default
  // show key.
  for (int f = 0; f < 24; ++f) t[112 + f] = {static_cast<unsigned long>(XK_F1 + f)};
  t[3] = {XK_Break};
  t[8] = {XK_BackSpace};
  t[9] = {XK_Tab};
  t[12] = {XK_Clear};
  t[13] = {XK_Return};
  // The generic and the left-hand Shift share one keysym; Control and Alt below do the same.
  t[16] = t[160] = {XK_Shift_L};
  t[161] = {XK_Shift_R};
  t[17] = t[162] = {XK_Control_L};
  t[163] = {XK_Control_R};
  t[18] = t[164] = {XK_Alt_L, XK_Meta_L};
  // Right Alt falls back to the level-3 and mode-switch keysyms when the map has no keycode for
  // Alt_R.
  t[165] = {XK_Alt_R, XK_ISO_Level3_Shift, XK_Mode_switch};
  t[19] = {XK_Pause};
  t[20] = {XK_Caps_Lock};
  t[27] = {XK_Escape};
  t[32] = {XK_space};
  t[33] = {XK_Page_Up};
  t[34] = {XK_Page_Down};
  t[35] = {XK_End};
  t[36] = {XK_Home};
  t[37] = {XK_Left};
  t[38] = {XK_Up};
  t[39] = {XK_Right};
  t[40] = {XK_Down};
  t[41] = {XK_Select};
  t[42] = {XK_Print};
  t[43] = {XK_Execute};
  t[44] = {XK_Print};
  t[45] = {XK_Insert};
  t[46] = {XK_Delete};
  t[47] = {XK_Help};
  t[91] = {XK_Super_L};
  // The right Windows key uses Super_L when the map binds no Super_R.
  t[92] = {XK_Super_R, XK_Super_L};
  t[93] = {XK_Menu};
  t[95] = {XF86XK_Sleep};
  t[106] = {XK_KP_Multiply};
  t[107] = {XK_KP_Add};
  t[108] = {XK_KP_Separator};
  t[109] = {XK_KP_Subtract};
  t[110] = {XK_KP_Decimal};
  t[111] = {XK_KP_Divide};
  t[144] = {XK_Num_Lock};
  t[145] = {XK_Scroll_Lock};
  t[173] = {XF86XK_AudioMute};
  t[174] = {XF86XK_AudioLowerVolume};
  t[175] = {XF86XK_AudioRaiseVolume};
  t[186] = {XK_semicolon, XK_udiaeresis};
  t[187] = {XK_equal, XK_plus};
  t[188] = {XK_comma};
  t[189] = {XK_minus};
  t[190] = {XK_period};
  t[191] = {XK_slash, XK_numbersign};
  t[192] = {XK_grave, XK_odiaeresis};
  t[219] = {XK_bracketleft, XK_ssharp};
  t[220] = {XK_backslash, XK_dead_circumflex, XK_asciicircum};
  t[221] = {XK_bracketright, XK_dead_acute};
  t[222] = {XK_apostrophe, XK_adiaeresis};
  t[226] = {XK_less};
  return t;
}

}  // namespace

std::span<const unsigned long> KeysymsForVirtualKey(int virtual_key) {
  // Built on the first call only; C++ runs this initialisation once, even with concurrent callers.
  static const std::array<Keysyms, 256> table = BuildTable();
  // Out-of-range numbers get an empty span instead of an out-of-bounds index, so callers simply
  // find no keysym.
  if (virtual_key < 0 || virtual_key > 255) return {};
  return table[virtual_key];
}

}  // namespace kx::platform

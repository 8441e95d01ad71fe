/*
 * Maps a toolkit key code to a Windows virtual key. The rules are tried in order: keypad keys when
 * `keypad` is set, then letters (lowercase folded to uppercase), digits, the F1 to F24 run, the
 * special-key table and finally the character table. The first rule that gives a key wins, and 0
 * means no key matched.
 */
#include "screen/control/key_mapping.h"

#include <algorithm>
#include <array>
#include <utility>

#include "screen/control/toolkit_keys.h"
#include "screen/control/virtual_keys.h"

namespace kx::screen::control {
namespace {

namespace tk = toolkit_key;

// Several toolkit keys share one virtual key (Tab and Backtab, Return and Enter, Alt and AltGr),
// so the mapping cannot be reversed; lookup goes by the first field only.
constexpr std::array<std::pair<int, int>, 36> kSpecialKeys{{
    {tk::kEscape, vk::kEscape},
    {tk::kTab, vk::kTab},
    {tk::kBacktab, vk::kTab},
    {tk::kBackspace, vk::kBackspace},
    {tk::kReturn, vk::kReturn},
    {tk::kEnter, vk::kReturn},
    {tk::kInsert, vk::kInsert},
    {tk::kDelete, vk::kDelete},
    {tk::kPause, vk::kPause},
    {tk::kPrint, vk::kPrint},
    {tk::kSysReq, vk::kPrint},
    {tk::kClear, vk::kClear},
    {tk::kHome, vk::kHome},
    {tk::kEnd, vk::kEnd},
    {tk::kLeft, vk::kLeft},
    {tk::kUp, vk::kUp},
    {tk::kRight, vk::kRight},
    {tk::kDown, vk::kDown},
    {tk::kPageUp, vk::kPageUp},
    {tk::kPageDown, vk::kPageDown},
    {tk::kShift, vk::kShift},
    {tk::kControl, vk::kControl},
    {tk::kAlt, vk::kAlt},
    {tk::kAltGr, vk::kAlt},
    {tk::kMeta, vk::kLeftWindows},
    {tk::kSuperLeft, vk::kLeftWindows},
    {tk::kSuperRight, vk::kRightWindows},
    {tk::kMenu, vk::kApps},
    {tk::kCapsLock, vk::kCapsLock},
    {tk::kNumLock, vk::kNumLock},
    {tk::kScrollLock, vk::kScrollLock},
    {tk::kDeadCircumflex, vk::kOem5},
    {tk::kDeadAcute, vk::kOem6},
    {tk::kCancel, vk::kBreak},
    {' ', vk::kSpace},
    {0xA7, vk::kOem5},  // section sign: Shift + the same key
}};

// Printable characters other than letters and digits, on the key that gives them.
constexpr std::array<std::pair<int, int>, 36> kCharacterKeys{{
    {'!', '1'},
    {'@', '2'},
    {'#', '3'},
    {'$', '4'},
    {'%', '5'},
    {'^', '6'},
    {'&', '7'},
    {'*', '8'},
    {'(', '9'},
    {')', '0'},
    {';', vk::kOem1},
    {':', vk::kOem1},
    {'=', vk::kOemPlus},
    {'+', vk::kOemPlus},
    {',', vk::kOemComma},
    {'<', vk::kOemComma},
    {'-', vk::kOemMinus},
    {'_', vk::kOemMinus},
    {'.', vk::kOemPeriod},
    {'>', vk::kOemPeriod},
    {'/', vk::kOem2},
    {'?', vk::kOem2},
    {'`', vk::kOem3},
    {'~', vk::kOem3},
    {'[', vk::kOem4},
    {'{', vk::kOem4},
    {'\\', vk::kOem5},
    {'|', vk::kOem5},
    {']', vk::kOem6},
    {'}', vk::kOem6},
    {'\'', vk::kOem7},
    {'"', vk::kOem7},
    {0xDC, vk::kOem1},
    {0xD6, vk::kOem3},
    {0xC4, vk::kOem7},
    {0xDF, vk::kOem4},  // Ü Ö Ä ß
}};

// A linear search in which the first match wins; 0 stands for a missing key, so no table entry may
// map to 0.
template <std::size_t N>
int Find(const std::array<std::pair<int, int>, N>& table, int key) {
  const auto* it =
      std::find_if(table.begin(), table.end(), [&](auto& e) { return e.first == key; });
  return it == table.end() ? 0 : it->second;
}

int KeypadKey(int key) {
  // The keypad digit '7' gives kNumpad0 + 7.
  if (key >= '0' && key <= '9') return vk::kNumpad0 + (key - '0');
  switch (key) {
    case '*':
      return vk::kMultiply;
    case '+':
      return vk::kAdd;
    case '-':
      return vk::kSubtract;
    case '.':
    // Both '.' and ',' give the decimal key, so either decimal separator works.
    case ',':
      return vk::kDecimal;
    case '/':
      return vk::kDivide;
    default:
      return 0;
  }
}

}  // namespace

int VirtualKeyFromToolkitKey(int key, bool keypad) {
  if (keypad) {
    // A keypad key that KeypadKey does not know falls through to the ordinary rules below.
    if (const int k = KeypadKey(key); k != 0) return k;
  }
  if (key >= 'A' && key <= 'Z') return key;
  // 'q' gives 'Q', since letter virtual keys are the uppercase codes.
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  if (key >= '0' && key <= '9') return key;
  // The toolkit's F-key codes are taken as one contiguous run: F3 gives kF1 + 2.
  if (key >= tk::kF1 && key <= tk::kF24) return vk::kF1 + (key - tk::kF1);
  if (const int k = Find(kSpecialKeys, key); k != 0) return k;
  // Anything no rule above matched ends here, and a key missing from this table too gives 0.
  return Find(kCharacterKeys, key);
}

}  // namespace kx::screen::control

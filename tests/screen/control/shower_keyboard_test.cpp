/*
 * These tests check that ShowerKeyboard replays received key events into injector calls. It
 * applies generic-to-left modifier forms, a synthetic press before an unmatched release, the
 * security-key filter, whole-desktop and foreground restrictions, and Ctrl+Alt shortcut
 * translations. Each table case builds a fresh keyboard over fake injector and host objects,
 * replays signed key codes and compares both call lists. A second test checks the held-key
 * tracking used by ReleaseAll and HeldCombination.
 */
#include "screen/control/shower_keyboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/control/testing/fake_shower.h"
#include "screen/control/virtual_keys.h"

namespace kx::screen::control {
namespace {

// A key as received: positive = press, negative = release.
struct KeyCase {
  std::string name;
  std::vector<int> keys;
  std::vector<std::string> injected;
  // The fields after injected are filled by position in the table: whole_desktop,
  // foreground_shared, translations, security_combinations, host_calls.
  bool whole_desktop = true;
  bool foreground_shared = true;
  bool translations = true;
  // With 0xFFFF the security key is withheld in every case here. With 0x0001 it passes while left
  // Control is held.
  std::uint16_t security_combinations = 0xFFFF;
  std::vector<std::string> host_calls = {};
};

std::string D(int k) { return "key " + std::to_string(k) + " down"; }
std::string U(int k) { return "key " + std::to_string(k) + " up"; }

constexpr int kLCtrl = vk::kLeftControl;
constexpr int kLAlt = vk::kLeftAlt;
constexpr int kWin = vk::kLeftWindows;

TEST(ShowerKeyboard, ReplaysKeysThroughTranslationsAndFilters) {
  // Most translations fire on the key's release: the modifiers are released, the replacement is
  // pressed and released, and on the D and F4 cases the modifier goes up last. Outside the whole
  // desktop, Tab and Escape are held back while Alt or Control is down. The next-monitor case
  // works even with translations off.
  const KeyCase cases[] = {
      {"plain keys", {'A', -'A'}, {D('A'), U('A')}},
      {"generic modifiers become left forms",
       {vk::kControl, -vk::kShift},
       {D(kLCtrl), D(vk::kLeftShift), U(vk::kLeftShift)}},
      {"a release without press is preceded by one", {-'B'}, {D('B'), U('B')}},
      {"second left Alt release is dropped", {kLAlt, -kLAlt, -kLAlt}, {D(kLAlt), U(kLAlt)}},
      {"security key never arrives",
       {vk::kF11, -vk::kF11, vk::kLeftShift, vk::kF11},
       {D(vk::kLeftShift)}},
      {"security key passes with a combination not allowed",
       {kLCtrl, vk::kF11},
       {D(kLCtrl), D(vk::kF11)},
       true,
       true,
       true,
       0x0001},
      {"Alt+Tab held back outside the whole desktop",
       {kLAlt, vk::kTab, -kLAlt, vk::kTab},
       {D(kLAlt), U(kLAlt), D(vk::kTab)},
       false},
      {"Ctrl+Esc held back outside the whole desktop",
       {vk::kRightControl, vk::kEscape},
       {D(vk::kRightControl)},
       false},
      {"Windows keys never outside the whole desktop", {kWin, -kWin, vk::kRightWindows}, {}, false},
      {"Windows keys with the whole desktop", {kWin, -kWin}, {D(kWin), U(kWin)}},
      {"only Control and Alt reach an unshared foreground",
       {kLCtrl, 'C', -'C', vk::kRightAlt, vk::kAlt},
       {D(kLCtrl), D(kLAlt)},
       true,
       false},
      {"Ctrl+Alt+S released shares the next monitor",
       {kLCtrl, kLAlt, 'S', -'S'},
       {D(kLCtrl), D(kLAlt), D('S')},
       true,
       true,
       false,
       0xFFFF,
       {"next monitor"}},
      {"Ctrl+Alt+D becomes Windows+D on release",
       {kLCtrl, kLAlt, 'D', -'D'},
       {D(kLCtrl), D(kLAlt), U(kLCtrl), U(kLAlt), D(kWin), D('D'), U('D'), U(kWin)}},
      {"Ctrl+Alt+F4 becomes Alt+F4",
       {kLCtrl, kLAlt, vk::kF4, -vk::kF4},
       {D(kLCtrl), D(kLAlt), U(kLCtrl), U(kLAlt), D(kLAlt), D(vk::kF4), U(vk::kF4), U(kLAlt)}},
      {"Ctrl+Alt+Break becomes Windows+Pause",
       {kLCtrl, kLAlt, vk::kBreak, -vk::kBreak},
       {D(kLCtrl), D(kLAlt), U(kLCtrl), U(kLAlt), D(kWin), D(vk::kPause), U(vk::kPause), U(kWin)}},
      {"Ctrl+AltGr+E stays a character",
       {kLCtrl, vk::kRightAlt, 'E', -'E'},
       {D(kLCtrl), D(vk::kRightAlt), D('E'), U('E')}},
      {"Ctrl+Alt+E needs sided modifiers",
       {vk::kControl, vk::kAlt, 'E', -'E'},
       {D(kLCtrl), D(kLAlt), D('E'), U('E')}},
      {"no shortcuts without translations",
       {kLCtrl, kLAlt, 'D', -'D'},
       {D(kLCtrl), D(kLAlt), D('D'), U('D')},
       true,
       true,
       false},
      {"Ctrl+Alt+Tab becomes Windows+Tab",
       {kLCtrl, kLAlt, vk::kTab, -vk::kTab},
       {D(kLCtrl), D(kLAlt), U(kLCtrl), U(kLAlt), D(kWin), D(vk::kTab), U(kWin), U(vk::kTab)}},
      {"Alt+220 is Tab, Ctrl+Alt+220 is Esc",
       {kLAlt, vk::kOem5, -vk::kOem5, kLCtrl, vk::kOem5},
       {D(kLAlt), D(vk::kTab), U(vk::kTab), D(kLCtrl), D(vk::kEscape)}},
      {"220 is itself outside the whole desktop",
       {kLAlt, vk::kOem5},
       {D(kLAlt), D(vk::kOem5)},
       false},
      {"Ctrl+Shift+W taps the Windows key first",
       {kLCtrl, vk::kLeftShift, 'W'},
       {D(kLCtrl), D(vk::kLeftShift), U(kLCtrl), U(vk::kLeftShift), D(kWin), U(kWin), D(kLCtrl),
        D(vk::kLeftShift), D('W')}},
  };
  for (const KeyCase& c : cases) {
    FakeInputInjector injector;
    FakeReplayHost host;
    host.whole_desktop = c.whole_desktop;
    host.foreground_shared = c.foreground_shared;
    ShowerKeyboard keyboard(injector, host,
                            {.shortcut_translations = c.translations,
                             .security_key = vk::kF11,
                             .security_combinations = c.security_combinations});
    // A negative entry is the release of the key whose code is the absolute value.
    for (int k : c.keys) keyboard.Replay(InputEvent::Key(k < 0 ? -k : k, k < 0));
    EXPECT_EQ(injector.calls, c.injected) << c.name;
    EXPECT_EQ(host.calls, c.host_calls) << c.name;
  }
}

TEST(ShowerKeyboard, TracksHeldKeysForReleaseAll) {
  FakeInputInjector injector;
  FakeReplayHost host;
  // Default settings are used here, since only key tracking matters.
  ShowerKeyboard keyboard(injector, host, {});
  keyboard.Replay(InputEvent::Key(vk::kRightAlt, false));
  keyboard.Replay(InputEvent::Key('Z', false));
  EXPECT_TRUE(keyboard.IsDown('Z'));
  // With right Alt and Z held, the test expects a combination value of 4.
  EXPECT_EQ(keyboard.HeldCombination(), 4);
  keyboard.ReleaseAll();
  EXPECT_FALSE(keyboard.IsDown('Z'));
  EXPECT_FALSE(keyboard.IsDown(vk::kRightAlt));
  EXPECT_EQ(keyboard.HeldCombination(), 0);
}

}  // namespace
}  // namespace kx::screen::control

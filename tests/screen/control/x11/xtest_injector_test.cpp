/*
 * Checks the XTest injector against a real window on a shared Xvfb server. Each test gets a fresh
 * focused XClientWindow and a fresh injector, whose log lines are collected in log_. Received
 * makes a round trip on the injector's connection and then reads what the window recorded, so the
 * assertions see every injected event. The tests cover how virtual keys map to keysyms, where
 * button and wheel actions land, what a swapped pointer mapping does, and that Ctrl+Alt+Del
 * produces only a log line.
 */
#include "screen/control/x11/xtest_injector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// After the test headers: Xlib's macros (None, Bool) clash with them.
#include <X11/Xlib.h>

#include "screen/control/virtual_keys.h"
#include "testing/xvfb_display.h"
#include "x_client_window.h"

namespace kx::screen::control {
namespace {

using screen::control::MouseAction;
namespace vk = screen::control::vk;
using ::testing::ElementsAre;

class XTestInjectorTest : public ::testing::Test {
 protected:
  // One Xvfb serves the whole suite and is deleted after the last test; state such as the pointer
  // mapping therefore carries over between tests.
  static void SetUpTestSuite() {
    server_ = new testing::XvfbDisplay(640, 480, 24);
    server_->ExportToEnvironment();  // Xlib finds the cookie through XAUTHORITY
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    window_ = std::make_unique<XClientWindow>(server_->Name(), 640, 480);
    // The log callback copies each line, since the string_view may not outlive the call.
    injector_ = XTestInjector::Open(server_->Name(),
                                    [this](std::string_view line) { log_.emplace_back(line); });
    ASSERT_NE(injector_, nullptr);
  }

  // A round trip on the injector's connection: everything injected so far has been processed.
  std::vector<std::string> Received() {
    injector_->QueryPointer();
    return window_->TakeEvents();
  }

  static testing::XvfbDisplay* server_;
  std::unique_ptr<XClientWindow> window_;
  std::unique_ptr<XTestInjector> injector_;
  std::vector<std::string> log_;
};

testing::XvfbDisplay* XTestInjectorTest::server_ = nullptr;

TEST_F(XTestInjectorTest, KeysArriveAsTheirKeysyms) {
  // Each key is pressed and released in turn; letters come back lowercase because the window reads
  // the unshifted keysym.
  for (int key : {int{'A'}, vk::kReturn, vk::kOem2, vk::kF11, vk::kLeftShift}) {
    injector_->InjectKey(key, true);
    injector_->InjectKey(key, false);
  }
  // Nothing is recorded for this key, so the expected list ends at Shift_L.
  injector_->InjectKey(0xE8, true);  // a virtual key without keysym is skipped
  EXPECT_THAT(Received(),
              ElementsAre("key-press a", "key-release a", "key-press Return", "key-release Return",
                          "key-press slash", "key-release slash", "key-press F11",
                          "key-release F11", "key-press Shift_L", "key-release Shift_L"));
}

TEST_F(XTestInjectorTest, ClicksAndWheelLandWhereInjected) {
  injector_->InjectMouse(MouseAction::kLeftDown, {100, 120});
  // The button counts as held between the down and the up action.
  EXPECT_TRUE(injector_->QueryPointer().left_down);
  // The release at another point moves the pointer with the button held, which the window records
  // as a drag before the release.
  injector_->InjectMouse(MouseAction::kLeftUp, {130, 140});
  injector_->InjectMouse(MouseAction::kRightDown, {5, 6});
  injector_->InjectMouse(MouseAction::kRightUp, {5, 6});
  // Away maps to button 4 and towards to button 5, each as a press followed by a release at the
  // given point.
  injector_->InjectMouse(MouseAction::kWheelAway, {7, 8});
  injector_->InjectMouse(MouseAction::kWheelTowards, {7, 8});
  EXPECT_THAT(
      Received(),
      ElementsAre("button-press 1 at 100,120", "drag to 130,140", "button-release 1 at 130,140",
                  "button-press 3 at 5,6", "button-release 3 at 5,6", "button-press 4 at 7,8",
                  "button-release 4 at 7,8", "button-press 5 at 7,8", "button-release 5 at 7,8"));
  // The pointer stays at the last injected point with no button held.
  const auto state = injector_->QueryPointer();
  EXPECT_EQ(state.position, (screen::control::ScreenPoint{7, 8}));
  EXPECT_FALSE(state.left_down);
}

TEST_F(XTestInjectorTest, SwappedButtonsStillGiveTheLogicalButton) {
  Display* d = window_->display();
  unsigned char map[32];
  // The count is the number of buttons; swapping buttons 1 and 3 needs at least three.
  const int count = XGetPointerMapping(d, map, sizeof map);
  ASSERT_GE(count, 3);
  unsigned char swapped[32];
  std::copy(map, map + count, swapped);
  std::swap(swapped[0], swapped[2]);
  // The server refuses a new mapping while a button is held, so success here also shows no button
  // is left down.
  ASSERT_EQ(XSetPointerMapping(d, swapped, count), MappingSuccess);
  XSync(d, False);

  injector_->InjectMouse(MouseAction::kLeftDown, {10, 10});
  EXPECT_TRUE(injector_->QueryPointer().left_down);
  injector_->InjectMouse(MouseAction::kLeftUp, {10, 10});
  injector_->InjectMouse(MouseAction::kRightDown, {10, 10});
  injector_->InjectMouse(MouseAction::kRightUp, {10, 10});
  const std::vector<std::string> events = Received();

  // The mapping is restored before asserting, so a failed expectation cannot leave the shared
  // server swapped for later tests.
  XSetPointerMapping(d, map, count);
  XSync(d, False);
  // Despite the swap, the window still sees button 1 for left and button 3 for right.
  EXPECT_THAT(events, ElementsAre("button-press 1 at 10,10", "button-release 1 at 10,10",
                                  "button-press 3 at 10,10", "button-release 3 at 10,10"));
}

TEST_F(XTestInjectorTest, CtrlAltDelIsOnlyLogged) {
  injector_->SimulateCtrlAltDel();
  // Nothing reaches the window; the single log line is the only trace of the call.
  EXPECT_TRUE(Received().empty());
  EXPECT_EQ(log_.size(), 1u);
}

}  // namespace
}  // namespace kx::screen::control

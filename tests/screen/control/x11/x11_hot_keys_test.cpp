/*
 * Tests the X11 hot key grabber against a private Xvfb server that the whole suite shares. Each
 * test opens a fresh grabber, whose callback collects the reported ids, and an XTest injector that
 * types the keys. Tap sends a chord by pressing its keys in order and releasing them in reverse.
 * Pressed makes a round trip so the server has handled every injected key, waits for the grabber's
 * connection, dispatches its events and hands back the ids gathered. The tests check that grabs
 * fire with Caps Lock and Num Lock on, stop after unregistering, and are refused on conflict
 * without side effects.
 */
#include "platform/x11_input/x11_hot_keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <memory>
#include <vector>

#include "screen/control/virtual_keys.h"
#include "screen/control/x11/xtest_injector.h"
#include "testing/xvfb_display.h"

namespace kx::screen::control {
namespace {

namespace vk = screen::control::vk;
using platform::X11HotKeys;
namespace hot_key_modifier = platform::hot_key_modifier;
using ::testing::ElementsAre;

class X11HotKeysTest : public ::testing::Test {
 protected:
  // One server serves every test; it is held by raw pointer so it lives past each per-test fixture
  // and goes away only after the last test.
  static void SetUpTestSuite() {
    server_ = new testing::XvfbDisplay(320, 240, 24);
    server_->ExportToEnvironment();  // Xlib finds the cookie through XAUTHORITY
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    // The callback captures this and appends each reported id to pressed_, where ids collect until
    // Pressed swaps them out.
    keys_ = X11HotKeys::Open(server_->Name(), [this](int id) { pressed_.push_back(id); });
    ASSERT_NE(keys_, nullptr);
    injector_ = XTestInjector::Open(server_->Name(), {});
    ASSERT_NE(injector_, nullptr);
  }

  // For {Control, F11} this sends Control down, F11 down, F11 up, Control up, so the modifier is
  // held when F11 goes down.
  void Tap(std::initializer_list<int> keys) {
    for (int k : keys) injector_->InjectKey(k, true);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) injector_->InjectKey(*it, false);
  }

  // Handles what has arrived once the injector's requests were processed, waiting at most 2 s
  // for the first event.
  std::vector<int> Pressed() {
    // QueryPointer is a round trip on the injector's connection, so every fake key sent before it
    // has been processed by the server when it returns.
    injector_->QueryPointer();
    pollfd fd{keys_->ConnectionFd(), POLLIN, 0};
    // The poll result is not checked; if nothing arrives within 2000 ms, ProcessEvents simply
    // finds no events.
    poll(&fd, 1, 2000);
    keys_->ProcessEvents();
    // Returns the ids and leaves pressed_ empty, so the next check sees only later presses.
    return std::exchange(pressed_, {});
  }

  static testing::XvfbDisplay* server_;
  std::unique_ptr<X11HotKeys> keys_;
  std::unique_ptr<XTestInjector> injector_;
  std::vector<int> pressed_;
};

testing::XvfbDisplay* X11HotKeysTest::server_ = nullptr;

TEST_F(X11HotKeysTest, GrabbedKeysReportTheirIdsWhateverTheLocks) {
  // The same key under three modifier sets, each with its own id; ids need not be consecutive.
  ASSERT_TRUE(keys_->Register(0, vk::kF11, 0));
  ASSERT_TRUE(keys_->Register(2, vk::kF11, hot_key_modifier::kControl));
  ASSERT_TRUE(keys_->Register(76, vk::kF11, hot_key_modifier::kAlt | hot_key_modifier::kWindows));

  Tap({vk::kF11});
  Tap({vk::kLeftControl, vk::kF11});
  Tap({vk::kLeftAlt, vk::kLeftWindows, vk::kF11});
  // Each chord reports the id registered for exactly its modifiers, in the order tapped.
  EXPECT_THAT(Pressed(), ElementsAre(0, 2, 76));

  // Each tap toggles a lock on, so the following taps arrive with lock bits in their state.
  Tap({vk::kCapsLock});
  Tap({vk::kNumLock});
  Tap({vk::kF11});
  Tap({vk::kLeftControl, vk::kF11});
  // An unregistered modifier set reports nothing, so the list holds only 0 and 2.
  Tap({vk::kLeftShift, vk::kF11});  // Shift+F11 is not registered
  EXPECT_THAT(Pressed(), ElementsAre(0, 2));
  // Toggles both locks off again, since the shared server keeps lock state into later tests.
  Tap({vk::kCapsLock});
  Tap({vk::kNumLock});

  // After unregistering id 0, plain F11 is silent while Control+F11 still reports 2.
  keys_->Unregister(0);
  Tap({vk::kF11});
  Tap({vk::kLeftControl, vk::kF11});
  EXPECT_THAT(Pressed(), ElementsAre(2));
}

TEST_F(X11HotKeysTest, RefusesKeysHeldElsewhereAndTakenIds) {
  ASSERT_TRUE(keys_->Register(0, vk::kF11, 0));
  EXPECT_FALSE(keys_->Register(0, vk::kF12, 0));  // id taken
  EXPECT_FALSE(keys_->Register(1, vk::kF11, 0));  // the same grab twice
  EXPECT_FALSE(keys_->Register(3, 0xE8, 0));      // no such key

  // A second grabber on the same display with an empty callback.
  auto other = X11HotKeys::Open(server_->Name(), {});
  ASSERT_NE(other, nullptr);
  // The X server lets only one client hold a given key grab, so plain F11, already grabbed by
  // keys_, is refused; Shift+F11 is a different grab and succeeds.
  EXPECT_FALSE(other->Register(0, vk::kF11, 0));
  EXPECT_TRUE(other->Register(0, vk::kF11, hot_key_modifier::kShift));

  // The refused registration left nothing behind: our grab still works.
  Tap({vk::kF11});
  EXPECT_THAT(Pressed(), ElementsAre(0));
}

}  // namespace
}  // namespace kx::screen::control

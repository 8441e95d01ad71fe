// The whole path of remote control on one X display: the watcher's model turns toolkit input
// into a watcher-data payload, the shower decodes it and replays it through XTest, and a client
// window receives exactly that input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screen/control/input_replayer.h"
#include "screen/control/testing/open_replay_host.h"
#include "screen/control/toolkit_keys.h"
#include "screen/control/watcher_data.h"
#include "screen/control/watcher_input.h"
#include "screen/control/x11/xtest_injector.h"
#include "platform/testing/fake_clock.h"
#include "testing/xvfb_display.h"
#include "x_client_window.h"

namespace kx::screen::control {
namespace {

using namespace screen::control;
using ::testing::ElementsAre;

TEST(RemoteControlX11, WatcherInputReachesAWindowOnTheShower) {
  kx::testing::XvfbDisplay server(640, 480, 24);
  server.ExportToEnvironment();
  XClientWindow window(server.Name(), 640, 480);
  auto injector = XTestInjector::Open(server.Name(), {});
  ASSERT_NE(injector, nullptr);

  WatcherInput watcher;
  watcher.KeyDown({'H'});
  watcher.KeyUp({'H'});
  watcher.KeyDown({toolkit_key::kF1 + 10});  // the security key never arrives
  watcher.KeyUp({toolkit_key::kF1 + 10});
  watcher.Mouse(200, 100, 0);
  watcher.Mouse(200, 100, kLeftButtonBit);
  watcher.Mouse(210, 110, 0);
  const std::vector<std::uint8_t> payload = watcher.TakeInput();

  std::vector<std::uint32_t> events;
  ASSERT_EQ(DecodeWatcherData(payload, events), WatcherDataError::kNone);
  testing::OpenReplayHost host;
  testing::NoArrowDisplay arrows;
  kx::testing::FakeClock clock;
  InputReplayer replayer(*injector, host, arrows, clock, ReplaySettings{});
  EXPECT_TRUE(replayer.ReplayBatch(events).acted);

  injector->QueryPointer();
  EXPECT_THAT(window.TakeEvents(),
              ElementsAre("key-press h", "key-release h", "button-press 1 at 200,100",
                          "drag to 210,110", "button-release 1 at 210,110"));
}

}  // namespace
}  // namespace kx::screen::control

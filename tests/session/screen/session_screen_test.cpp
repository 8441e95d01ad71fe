// Two SessionScreens wired back to back as the peer engines wire them: the shower's updates
// bring the watcher's picture to the shown screen, the watcher's input reaches the shower's
// injector only while control is granted, and both directions work after the roles swap.

#include "session/screen/session_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/testing/fake_clock.h"
#include "recording_injector.h"
#include "screen/capture/synthetic_screen_source.h"
#include "screen/codec/pixel_tables.h"
#include "screen/control/pointing_arrow_list.h"
#include "screen/control/watcher_data.h"
#include "session/screen/headless_screen_view.h"

namespace kx::session::screen {
namespace {

namespace ks = kx::screen;
namespace kc = kx::screen::control;
using namespace std::chrono_literals;

// One program's screen with fakes for its devices, which the screen owns and the test reads.
struct Side {
  Side(int width, int height, std::uint32_t background)
      : Side(std::make_unique<ks::SyntheticScreenSource>(width, height, background),
             std::make_unique<testing::RecordingInjector>(),
             std::make_unique<kc::PointingArrowList>(), std::make_unique<HeadlessScreenView>()) {
    source.Window(8, 8, width / 2, height / 2, 4, static_cast<std::uint32_t>(width));
    source.Gradient(0, height - 20, width, 20, 0x00102030, 0x00F0E0D0);
  }
  Side(std::unique_ptr<ks::SyntheticScreenSource> own_source,
       std::unique_ptr<testing::RecordingInjector> own_injector,
       std::unique_ptr<kc::PointingArrowList> own_arrows,
       std::unique_ptr<HeadlessScreenView> own_view)
      : source(*own_source),
        injector(*own_injector),
        arrows(*own_arrows),
        view(*own_view),
        screen(clock, [](std::function<void()>) {},
               {std::move(own_source), std::move(own_injector), std::move(own_arrows),
                std::move(own_view)},
               {{}, {}, {}, [this](std::string_view line) { log.emplace_back(line); }}) {}

  kx::testing::FakeClock clock;
  std::vector<std::string> log;
  ks::SyntheticScreenSource& source;
  testing::RecordingInjector& injector;
  kc::PointingArrowList& arrows;
  HeadlessScreenView& view;
  SessionScreen screen;
};

bool Called(Side& side, const std::string& call) {
  const std::vector<std::string> calls = side.injector.calls();
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Whether the watcher's picture holds the shown screen, each pixel exact or as its cube colour.
bool PictureMatches(const HeadlessScreenView& view, ks::SyntheticScreenSource& source) {
  const ks::tBasicWatcher& watcher = view.watcher();
  if (watcher.screen_width() != source.width() || watcher.screen_height() != source.height()) {
    return false;
  }
  std::vector<ks::PixelWord> row(static_cast<std::size_t>(source.width()));
  for (int y = 0; y < source.height(); ++y) {
    source.ReadRow(y, row);
    for (int x = 0; x < source.width(); ++x) {
      const ks::PixelWord got = watcher.picture().at(x, y);
      const ks::PixelWord want = row[static_cast<std::size_t>(x)];
      if (got != want && got != ks::Tables().cube_word[ks::IndexOf(want)]) return false;
    }
  }
  return true;
}

// Runs the record exchange the engines run until `done` or the rounds are used up; each round
// lets the capture thread finish its cycle, so every round carries a fresh update.
template <typename Done>
bool Exchange(SessionScreen& shower, SessionScreen& watcher, Done done) {
  std::vector<std::uint8_t> answer = watcher.FirstViewerAnswer();
  for (int round = 0; round < 2000; ++round) {
    const std::vector<std::uint8_t> update = shower.NextUpdate(answer, 20000);
    answer = watcher.ConsumeUpdate(update);
    if (!shower.WaitCaptureIdle(10s)) return false;
    if (done()) return true;
  }
  return false;
}

TEST(SessionScreen, ShowsWatchesAndSwapsRolesWithInputOnlyUnderTheGrant) {
  Side a(160, 120, 0x00336699);
  Side b(200, 100, 0x00884422);
  a.screen.StartShower(1019);
  b.screen.StartViewer(1019);
  ASSERT_TRUE(Exchange(a.screen, b.screen, [&] { return PictureMatches(b.view, a.source); }));

  // Without the grant keys and clicks go nowhere; the held left button points instead.
  auto type_and_click = [&] {
    b.view.input().KeyDown({'K'});
    b.view.input().KeyUp({'K'});
    b.view.input().Mouse(30, 40, 0);
    b.view.input().Mouse(30, 40, kc::kLeftButtonBit);
    b.view.input().Mouse(30, 40, 0);
  };
  type_and_click();
  int rounds = 0;
  Exchange(a.screen, b.screen, [&] { return ++rounds == 50; });
  EXPECT_TRUE(a.injector.calls().empty());
  const std::vector<kc::ArrowStep> steps = a.arrows.Tick();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].action, kc::ArrowStep::Action::kCreate);
  EXPECT_EQ(steps[0].tip, (kc::ScreenPoint{25, 39}));

  a.screen.SetControlGranted(true);
  type_and_click();
  const std::vector<std::string> expected = {"key 75 down", "key 75 up", "button 1 at 30,40",
                                             "button 2 at 30,40"};
  ASSERT_TRUE(Exchange(a.screen, b.screen, [&] { return a.injector.calls().size() >= 4; }));
  EXPECT_EQ(a.injector.calls(), expected);

  // The other way round: b shows its own screen, a watches it.
  a.screen.StopShower();
  b.screen.StopViewer();
  b.screen.StartShower(0);
  a.screen.StartViewer(0);
  EXPECT_TRUE(b.screen.Showing());
  EXPECT_TRUE(a.screen.Watching());
  EXPECT_FALSE(a.screen.Showing());
  ASSERT_TRUE(Exchange(b.screen, a.screen, [&] { return PictureMatches(a.view, b.source); }));
  a.view.input().KeyDown({'K'});
  rounds = 0;
  Exchange(b.screen, a.screen, [&] { return ++rounds == 50; });
  EXPECT_TRUE(b.injector.calls().empty());  // b never granted control
}

// A whiteboard that takes the pointer while told to; it hears from the capture thread.
class RecordingWhiteboard final : public WhiteboardInput {
 public:
  bool TakesPointer() override { return takes; }
  void Pointer(kc::MouseAction action, kc::ScreenPoint at) override {
    std::lock_guard lock(mutex);
    heard.push_back({action, at});
  }
  std::size_t Heard() {
    std::lock_guard lock(mutex);
    return heard.size();
  }
  std::atomic<bool> takes{true};
  std::mutex mutex;
  std::vector<std::pair<kc::MouseAction, kc::ScreenPoint>> heard;
};

TEST(SessionScreen, AWhiteboardThatTakesThePointerGetsTheLeftButtonAndMovesEvenWithoutInjector) {
  RecordingWhiteboard board;
  kx::testing::FakeClock clock;
  auto arrows = std::make_unique<kc::PointingArrowList>();
  kc::PointingArrowList& arrow_list = *arrows;
  SessionScreen::Devices devices;
  devices.source = std::make_unique<ks::SyntheticScreenSource>(160, 120, 0x00336699);
  devices.arrows = std::move(arrows);
  devices.whiteboard = &board;
  SessionScreen shower(clock, [](std::function<void()>) {}, std::move(devices), {});
  Side b(200, 100, 0x00884422);
  shower.StartShower(1019);
  b.screen.StartViewer(1019);

  b.view.input().Mouse(30, 40, kc::kLeftButtonBit);
  b.view.input().Mouse(60, 40, kc::kLeftButtonBit);
  b.view.input().Mouse(60, 40, 0);
  ASSERT_TRUE(Exchange(shower, b.screen, [&] { return board.Heard() >= 3; }));
  {
    std::lock_guard lock(board.mutex);
    ASSERT_EQ(board.heard.size(), 3u);
    EXPECT_EQ(board.heard[0].first, kc::MouseAction::kLeftDown);
    EXPECT_EQ(board.heard[0].second, (kc::ScreenPoint{30, 40}));
    EXPECT_EQ(board.heard[1].first, kc::MouseAction::kMove);
    EXPECT_EQ(board.heard[2].first, kc::MouseAction::kLeftUp);
    EXPECT_EQ(board.heard[2].second, (kc::ScreenPoint{60, 40}));
  }
  EXPECT_TRUE(arrow_list.Tick().empty());

  // Once it lets go, the held button points again.
  board.takes = false;
  b.view.input().Mouse(30, 40, kc::kLeftButtonBit);
  int rounds = 0;
  Exchange(shower, b.screen, [&] { return ++rounds == 50; });
  EXPECT_EQ(board.Heard(), 3u);
  EXPECT_EQ(arrow_list.Tick().size(), 1u);
}

TEST(SessionScreen, ReplaysWithTheUsersSettings) {
  Side a(160, 120, 0x00336699);
  Side b(160, 120, 0x00884422);
  kc::ReplaySettings settings;
  settings.keys.security_key = 'K';  // the user's security key never reaches the desktop
  a.screen.SetReplaySettings(settings);
  a.screen.SetControlGranted(true);
  a.screen.StartShower(0);
  b.screen.StartViewer(0);
  b.view.input().KeyDown({'K'});
  b.view.input().KeyUp({'K'});
  b.view.input().KeyDown({'J'});
  b.view.input().KeyUp({'J'});
  const std::vector<std::string> expected = {"key 74 down", "key 74 up"};
  ASSERT_TRUE(Exchange(a.screen, b.screen, [&] { return a.injector.calls().size() >= 2; }));
  EXPECT_EQ(a.injector.calls(), expected);
}

// The grant is withdrawn directly or, for an owner that reads it before every update, through
// the query; either way it reaches the capture thread.
TEST(SessionScreen, WithdrawnGrantReleasesWhatTheWatcherHoldsWithoutFurtherInput) {
  for (const bool by_query : {false, true}) {
    SCOPED_TRACE(by_query ? "by query" : "directly");
    Side a(160, 120, 0x00336699);
    Side b(160, 120, 0x00884422);
    bool granted = true;
    if (by_query) {
      a.screen.SetGrantQuery([&granted] { return granted; });
    } else {
      a.screen.SetControlGranted(true);
    }
    a.screen.StartShower(0);
    b.screen.StartViewer(0);
    b.view.input().KeyDown({'K'});
    b.view.input().Mouse(30, 40, kc::kLeftButtonBit);
    ASSERT_TRUE(Exchange(a.screen, b.screen, [&] {
      return Called(a, "key 75 down") && Called(a, "button 1 at 30,40");
    }));
    // The watcher keeps answering, with no events.
    granted = false;
    if (!by_query) a.screen.SetControlGranted(false);
    EXPECT_TRUE(Exchange(a.screen, b.screen,
                         [&] { return Called(a, "key 75 up") && Called(a, "button 2 at 0,0"); }));
  }
}

TEST(SessionScreen, TheMeasuredLineSetsTheBasisAndAFastLineGoesUncompressed) {
  Side a(160, 120, 0x00336699);
  Side b(64, 48, 0x00000000);
  EXPECT_EQ(a.screen.ScreenBasis(), 20000u);
  ks::PacingInput slow;
  slow.throughput = 50000;
  slow.base_latency_ms = 40;
  a.screen.SetLine(slow);
  EXPECT_EQ(a.screen.ScreenBasis(), 8000u);
  a.screen.SetLine(ks::PacingInput{});  // 1,000,000 bytes per second: no compression
  EXPECT_EQ(a.screen.ScreenBasis(), 45000u);
  a.screen.StartShower(0);
  b.screen.StartViewer(0);
  EXPECT_TRUE(Exchange(a.screen, b.screen, [&] { return PictureMatches(b.view, a.source); }));
}

TEST(SessionScreen, WatcherDataThatDoesNotDecodeIsDroppedWhole) {
  Side a(160, 120, 0x00336699);
  a.screen.SetControlGranted(true);
  a.screen.StartShower(0);
  const std::uint32_t k_down = kc::InputEvent::Key('K', false).word();
  std::vector<std::uint8_t> stray_byte = kc::EncodeWatcherData(std::vector{k_down, k_down});
  stray_byte.push_back(0x0A);
  std::vector<std::uint8_t> count_too_high = kc::EncodeWatcherData(std::vector{k_down, k_down});
  count_too_high[0] = 3;
  const std::vector<std::uint8_t> too_many =
      kc::EncodeWatcherData(std::vector<std::uint32_t>(kc::kMaxWatcherEvents + 1, k_down));
  for (const auto& bad : {stray_byte, count_too_high, too_many, std::vector<std::uint8_t>{1, 0}}) {
    a.screen.NextUpdate(bad, 20000);
  }
  EXPECT_EQ(a.log.size(), 4u);

  // What follows a dropped payload still lines up.
  const std::vector<std::uint32_t> j = {kc::InputEvent::Key('J', false).word(),
                                        kc::InputEvent::Key('J', true).word()};
  std::vector<std::uint8_t> data = kc::EncodeWatcherData(j);
  for (int round = 0; round < 2000 && a.injector.calls().size() < 2; ++round) {
    a.screen.NextUpdate(data, 20000);
    data = kc::EncodeWatcherData({});
    ASSERT_TRUE(a.screen.WaitCaptureIdle(10s));
  }
  const std::vector<std::string> expected = {"key 74 down", "key 74 up"};
  EXPECT_EQ(a.injector.calls(), expected);
}

}  // namespace
}  // namespace kx::session::screen

// kx-participant shares a private Xvfb display through the real relay: the consultant's engine in
// the test, watching through a headless view, decodes the display's picture, and its input
// reaches an X client on that display exactly, and only when the participant granted control.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "consultant_engine.h"
#include "foundation/int_text.h"
#include "net/caller/caller_transport.h"
#include "screen/capture/synthetic_screen_source.h"
#include "screen/capture/x11/x11_screen_source.h"
#include "screen/codec/pixel_tables.h"
#include "session/screen/headless_screen_view.h"
#include "session/screen/session_screen.h"
#include "support/colour_bars.h"
#include "support/net_fixture.h"
#include "support/participant_world.h"
#include "testing/child_process.h"
#include "testing/xvfb_display.h"
#include "x_client_window.h"

namespace kx::participant::test {
namespace {

using namespace std::chrono_literals;
namespace ks = kx::screen;

// Shared by the Xvfb display, the client window and the pixel comparison; 320 × 240 gives 76800
// pixel words per capture.
constexpr int kWidth = 320, kHeight = 240;

// The fixture builds a 24-bit Xvfb display, an X client window that records its events, and a
// consultant engine whose screen sides both point at screen_, which owns a headless view.
class ParticipantScreenX11 : public net::test::NetFixture {
 protected:
  ParticipantScreenX11() {
    // Must come before the program starts, so the child inherits the display through the
    // environment.
    server_.ExportToEnvironment();  // the program shares and controls "the" display
    window_.emplace(server_.Name(), kWidth, kHeight);
    session_ = world_.PrepareSession("Bildschirm");
    tickets_.Add(session_.ticket);
    // Both screen sides are screen_, so the consultant's picture and input go through view_.
    consultant_.emplace(session_.key, session_.number,
                        session::connection::ScreenSides{&screen_, &screen_});
    // The bars are drawn after the window exists; they are drawn through subwindows, so they also
    // cover the window.
    DrawColourBars(server_.Name());
  }
  // The program is stopped before the caller it talks to is destroyed.
  void TearDown() override {
    program_.reset();
    speaker_.reset();
  }

  void StartProgram(bool grant) {
    std::vector<std::string> args = {KX_PARTICIPANT_PROGRAM,
                                     "--deployment",
                                     world_.DeploymentPath(),
                                     "--session",
                                     foundation::IntToStr(session_.number),
                                     "--password",
                                     session_.password,
                                     "--peks",
                                     "1"};
    if (grant) args.push_back("--grant-control");
    program_.emplace(args);
    // The consultant dials once the relay has the participant's side.
    ASSERT_TRUE(RunWhileReading([&] {
      return HasLine("relay 127.0.0.1:" + foundation::IntToStr(world_.RelayTcpPort()) + "/TCP(1)");
    })) << Lines();
    net::tCallerTransport::Config config;
    config.session_number = static_cast<std::uint32_t>(session_.number);
    config.peks = 1;
    speaker_ = std::make_unique<net::tCallerTransport>(
        registry_, tickets_, nullptr, nullptr, nullptr, std::move(config),
        std::vector<net::tSocketAddress>{
            {"127.0.0.1", 1, net::tProtokoll::TCP, world_.RelayTcpPort()}});
    speaker_->SetNoSessionHook([this](net::tTransport& owner, std::uint32_t key) {
      if (owner.SessionCount() == 0) owner.CreateSession<EngineSession>(key, *consultant_);
    });
    speaker_->Start();
  }

  // Keeps the program's lines while the loop runs.
  bool RunWhileReading(const std::function<bool()>& done) {
    // Each check first drains lines that arrive within 3 ms and then evaluates done, so HasLine
    // sees current output.
    return RunUntil([&] {
      while (const auto line = program_->ReadLine(3ms)) lines_.push_back(*line);
      return done();
    });
  }
  std::string Lines() const {
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all;
  }
  bool HasLine(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
  }

  // A capture of the display as the participant's capture sees it.
  std::vector<ks::PixelWord> CaptureDisplay() {
    // Uses the same capture class on the same display as the program, so the expected picture is
    // what the participant encodes. An empty vector is returned when the cycle cannot begin.
    ks::X11ScreenSource capture(server_.Name());
    capture.Geometry();
    std::vector<ks::PixelWord> all(static_cast<std::size_t>(kWidth) * kHeight);
    if (!capture.BeginCycle()) return {};
    for (int y = 0; y < kHeight; ++y) {
      // Row y fills the kWidth-word slice at y*kWidth; row 2, for example, starts at word 640.
      capture.ReadRow(y, std::span(all).subspan(static_cast<std::size_t>(y) * kWidth, kWidth));
    }
    return all;
  }

  // Pixels of the consultant's picture that differ from `screen` (beyond the colour cube's
  // rounding); -1 while the picture has another size.
  int Mismatches(const std::vector<ks::PixelWord>& screen) const {
    const ks::tBasicWatcher& watcher = view_.watcher();
    if (watcher.screen_width() != kWidth || watcher.screen_height() != kHeight) return -1;
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const ks::PixelWord want = screen[static_cast<std::size_t>(y) * kWidth + x];
        const ks::PixelWord got = watcher.picture().at(x, y);
        // A pixel also matches when it equals the cube word of the wanted pixel's index, which
        // allows the reduced-colour rounding.
        if (got != want && got != ks::Tables().cube_word[ks::IndexOf(want)]) ++count;
      }
    }
    return count;
  }

  void ExpectPictureOfTheDisplay() {
    const std::vector<ks::PixelWord> screen = CaptureDisplay();
    ASSERT_FALSE(screen.empty());
    // Retries until the picture matches entirely. The failure message repeats the count and the
    // picture size, since -1 means the size still differs.
    ASSERT_TRUE(RunWhileReading([&] { return Mismatches(screen) == 0; }))
        << "mismatches " << Mismatches(screen) << ", picture " << view_.watcher().screen_width()
        << "x" << view_.watcher().screen_height() << "\n"
        << Lines();
  }

  // A key down and up for 'H' arrives as "key-press h" and "key-release h". Mouse calls carry the
  // whole button mask, so going from 0 to the left bit and back gives a press and a release at
  // 100,80.
  void TypeAndClick() {
    auto& input = view_.input();
    input.KeyDown({'H'});
    input.KeyUp({'H'});
    input.Mouse(100, 80, 0);
    input.Mouse(100, 80, ks::control::kLeftButtonBit);
    input.Mouse(100, 80, 0);
  }

  // Declaration order matters: view_ binds to *own_view_ before screen_'s initializer moves the
  // pointer into screen_, and it stays valid because screen_ then owns the view.
  kx::testing::XvfbDisplay server_{kWidth, kHeight, 24};
  std::optional<ks::control::XClientWindow> window_;
  ParticipantWorld world_;
  Prepared session_;
  net::tAuthTicketStore tickets_;
  std::unique_ptr<session::screen::HeadlessScreenView> own_view_ =
      std::make_unique<session::screen::HeadlessScreenView>();
  session::screen::HeadlessScreenView& view_ = *own_view_;
  session::screen::SessionScreen screen_{
      clock_, [](std::function<void()>) {}, {.view = std::move(own_view_)}, {}};
  std::optional<ConsultantEngine> consultant_;
  std::unique_ptr<net::tCallerTransport> speaker_;
  std::optional<kx::testing::ChildProcess> program_;
  std::vector<std::string> lines_;
};

TEST_F(ParticipantScreenX11, ConsultantSeesTheDisplayAndControlsItWithTheGrant) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(true));
  ASSERT_TRUE(RunWhileReading([&] { return HasLine("showing 320x240"); }))
      << Lines() << "failures " << consultant_->failures;
  ASSERT_NO_FATAL_FAILURE(ExpectPictureOfTheDisplay());

  TypeAndClick();
  std::vector<std::string> events;
  ASSERT_TRUE(RunWhileReading([&] {
    for (std::string& e : window_->TakeEvents()) events.push_back(std::move(e));
    // Needs both the four window events and the program's own report of input events.
    return events.size() >= 4 && HasLine("input events 1");
  }));
  const std::vector<std::string> expected = {
      "key-press h", "key-release h", "button-press 1 at 100,80", "button-release 1 at 100,80"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(consultant_->failures, 0);
}

TEST_F(ParticipantScreenX11, DragsAndTheWheelArrive) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(true));
  ASSERT_NO_FATAL_FAILURE(ExpectPictureOfTheDisplay());
  auto& input = view_.input();
  // A press at 40,50, two moves with the button held, and a release at 200,150 give one press, a
  // single "drag to 200,150" and a release.
  input.Mouse(40, 50, 0);
  input.Mouse(40, 50, ks::control::kLeftButtonBit);
  input.Mouse(120, 90, ks::control::kLeftButtonBit);
  input.Mouse(200, 150, ks::control::kLeftButtonBit);
  input.Mouse(200, 150, 0);
  input.Mouse(60, 70, 0);
  // A wheel delta of 120 gives one press and release of button 4; −240 gives two of button 5, as
  // the expected list shows.
  input.Wheel(60, 70, 120);
  input.Wheel(60, 70, -240);
  // The right button drags too.
  input.Mouse(10, 20, ks::control::kRightButtonBit);
  input.Mouse(300, 230, ks::control::kRightButtonBit);
  input.Mouse(300, 230, 0);
  const std::vector<std::string> expected = {
      "button-press 1 at 40,50",   "drag to 200,150",           "button-release 1 at 200,150",
      "button-press 4 at 60,70",   "button-release 4 at 60,70", "button-press 5 at 60,70",
      "button-release 5 at 60,70", "button-press 5 at 60,70",   "button-release 5 at 60,70",
      "button-press 3 at 10,20",   "drag to 300,230",           "button-release 3 at 300,230"};
  std::vector<std::string> events;
  ASSERT_TRUE(RunWhileReading([&] {
    for (std::string& e : window_->TakeEvents()) {
      // Consecutive drag lines are merged, keeping the latest point, because a take during the
      // drag can see an intermediate position.
      if (!events.empty() && events.back().starts_with("drag to ") && e.starts_with("drag to ")) {
        events.back() = std::move(e);  // one drag may be seen in two takes
      } else {
        events.push_back(std::move(e));
      }
    }
    // Waits until all twelve expected events have been seen.
    return events.size() >= expected.size();
  })) << ::testing::PrintToString(events);
  EXPECT_EQ(events, expected);
  EXPECT_EQ(consultant_->failures, 0);
}

TEST_F(ParticipantScreenX11, WithoutTheGrantNoInputArrives) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(false));
  ASSERT_NO_FATAL_FAILURE(ExpectPictureOfTheDisplay());
  TypeAndClick();
  // The input leaves with the next answer; many rounds later nothing has reached the client.
  int rounds = 0;
  // The && short-circuits, so rounds only counts once the input queue is empty; after that, it
  // waits over 300 more checks.
  RunWhileReading([&] { return view_.input().queue().events().empty() && ++rounds > 300; });
  EXPECT_TRUE(window_->TakeEvents().empty());
  EXPECT_FALSE(HasLine("input events 1"));
}

TEST_F(ParticipantScreenX11, WatchesWhenTheConsultantShows) {
  // The consultant shares its own synthetic 200x150 screen instead of watching through view_.
  auto own = std::make_unique<ks::SyntheticScreenSource>(200, 150, 0x00448822);
  own->Window(10, 10, 120, 90, 5, 3);
  session::screen::SessionScreen shower{
      clock_, [](std::function<void()>) {}, {.source = std::move(own)}, {}};
  // The consultant is rebuilt with shower as both sides and an extra argument of 1, so that it
  // shows rather than watches.
  consultant_.emplace(session_.key, session_.number,
                      session::connection::ScreenSides{&shower, &shower}, std::uint8_t{1});
  ASSERT_NO_FATAL_FAILURE(StartProgram(false));
  // The participant watches first; the consultant shows once its start record came back.
  ASSERT_TRUE(RunWhileReading([&] { return HasLine("watching") && shower.Showing(); })) << Lines();
  // The participant decodes the consultant's screen, and the exchange keeps running cleanly.
  ASSERT_TRUE(RunWhileReading([&] { return HasLine("picture 200x150"); })) << Lines();
  ASSERT_TRUE(RunWhileReading([&] { return HasLine("cycles 1000"); })) << Lines();
  // The participant must never have started sharing its own display.
  EXPECT_FALSE(HasLine("showing 320x240"));
  EXPECT_EQ(consultant_->failures, 0);
}

}  // namespace
}  // namespace kx::participant::test

// The consultant watches the participant's generated screen over 127.0.0.1 and draws on it: it
// chooses tools through the whiteboard feature and draws with the viewer's mouse; the
// participant's engine draws the strokes, and they come back in the consultant's decoded picture
// at the place they were drawn, in the remote user's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "collab/whiteboard/watched_picture.h"
#include "collab/whiteboard/whiteboard_feature.h"
#include "jpeg_file.h"
#include "loopback_fixture.h"
#include "participant/participant_whiteboard.h"
#include "platform/private_temp_dir.h"
#include "screen/capture/synthetic_screen_source.h"
#include "screen/codec/pixel_tables.h"
#include "session/screen/headless_screen_view.h"
#include "session/screen/session_screen.h"

namespace kx::collab::whiteboard {
namespace {

using session::sitzung::test::TwoSidedScreen;
namespace ss = session::screen;

// The generated screen is filled with this colour, so any pixel that still matches it shows that
// nothing was drawn there.
constexpr std::uint32_t kBackground = 0x336699;
constexpr std::uint32_t kConsultantColour = 0x0000FF;  // the participant's remote user

// The session object takes its screen as one two-sided object.
class ForwardingScreen final : public TwoSidedScreen {
 public:
  // Takes ownership of the screen, and every override passes the call on unchanged. The consultant
  // side is therefore a plain SessionScreen used through the TwoSidedScreen interface.
  explicit ForwardingScreen(std::unique_ptr<ss::SessionScreen> screen)
      : screen_(std::move(screen)) {}
  std::size_t ScreenBasis() const override { return screen_->ScreenBasis(); }
  void StartShower(std::int32_t build) override { screen_->StartShower(build); }
  std::vector<std::uint8_t> FirstUpdate(std::size_t budget) override {
    return screen_->FirstUpdate(budget);
  }
  std::vector<std::uint8_t> NextUpdate(std::span<const std::uint8_t> data,
                                       std::size_t budget) override {
    return screen_->NextUpdate(data, budget);
  }
  void StopShower() override { screen_->StopShower(); }
  void StartViewer(std::int32_t build) override { screen_->StartViewer(build); }
  std::vector<std::uint8_t> FirstViewerAnswer() override { return screen_->FirstViewerAnswer(); }
  std::vector<std::uint8_t> ConsumeUpdate(std::span<const std::uint8_t> update) override {
    return screen_->ConsumeUpdate(update);
  }
  void StopViewer() override { screen_->StopViewer(); }

 private:
  std::unique_ptr<ss::SessionScreen> screen_;
};

// On the participant side, a synthetic 320x240 source is passed through ParticipantWhiteboard into
// a SessionScreen. On the consultant side, a SessionScreen drives a headless view, and the session
// object is given WhiteboardFeature.
class WhiteboardLoopback : public session::sitzung::test::LoopbackFixture {
 protected:
  static constexpr const char* kTicket = "4711;challenge;response";

  // The configuration is set before Connect builds the session from it. The ticket added here is
  // the one StartDirectParticipant presents later.
  WhiteboardLoopback() {
    konfig_.Set(config::BoolKey::ptpb, true);
    konfig_.Set(config::IntKey::cpub, 0);
    konfig_.Set(config::BoolKey::inbs, false);  // the consultant watches
    tickets_.Add(kTicket);
  }

  // The fake clock moves with the rounds, so the whiteboard's 20 ms timer runs.
  bool Run(const std::function<bool()>& done) override {
    // Runs at most 3000 rounds of 20 ms, which is 60 s of fake time. The clock is advanced before
    // each RunOnce(5), so timers that fall due are handled in the same round.
    for (int round = 0; round < 3000 && !done(); ++round) {
      clock_.Advance(std::chrono::milliseconds(20));
      reactor_.RunOnce(5);
    }
    // done() is checked once more, so a condition that became true during the last round still
    // counts.
    return done();
  }

  // The order matters: the board is built first because Wrap, the showing observer and the peer
  // hooks all use it; then the participant screen; then the consultant's view and session; and the
  // participant peer last.
  void Connect(participant::ParticipantWhiteboard::Options options) {
    auto post = [this](std::function<void()> f) { reactor_.Post(std::move(f)); };
    board_.emplace(
        reactor_, std::move(options), [this](std::string_view line) { status_.emplace_back(line); },
        [this](std::string_view line) { log_.emplace_back(line); });
    ss::SessionScreen::Devices shown;
    auto generated = std::make_unique<screen::SyntheticScreenSource>(320, 240, kBackground);
    // The raw pointer is taken before ownership moves into the wrapper, so a test can later write
    // the generated pixels directly.
    generated_ = generated.get();
    // The screen reads from what Wrap returns, not from the generated source itself, so the board
    // sits between them.
    shown.source = board_->Wrap(std::move(generated));
    shown.whiteboard = &*board_;
    ss::SessionScreen::Observer observer;
    // Gives the board the size that is being shown.
    observer.showing = [this](int w, int h) { board_->Showing(w, h); };
    participant_screen_ =
        std::make_unique<ss::SessionScreen>(clock_, post, std::move(shown), std::move(observer));

    auto view = std::make_unique<ss::HeadlessScreenView>();
    view_ = view.get();
    ss::SessionScreen::Devices watched;
    watched.view = std::move(view);
    // Make receives the screen as a shared object, and the feature is passed in so the session
    // forwards whiteboard records to it.
    auto consultant_screen = std::make_shared<ForwardingScreen>(std::make_unique<ss::SessionScreen>(
        clock_, post, std::move(watched), ss::SessionScreen::Observer{}));
    sitzung_ = Make(consultant_screen, nullptr, {&feature_});
    ASSERT_NE(sitzung_->Listener(), nullptr);

    participant::ParticipantPeer::Config peer;
    // The same participant screen is given for both slots of the peer.
    peer.screen = {participant_screen_.get(), participant_screen_.get()};
    peer.whiteboard_pointer = [this](std::span<const std::uint8_t> r) {
      board_->RecordReceived(r);
    };
    peer.whiteboard_outgoing = [this] { return board_->TakeOutgoing(); };
    StartDirectParticipant(peer, kTicket);
  }

  void TearDown() override {
    LoopbackFixture::TearDown();
    // After this reset, generated_ points into a source owned by a screen that no longer exists.
    participant_screen_.reset();
  }

  // The consultant's decoded picture at (x, y) is within the codec's rounding of the colour.
  bool SeenAs(int x, int y, std::uint32_t colour) const {
    const screen::WatchPicture& picture = view_->watcher().picture();
    // A picture that is not yet as large as the point counts as not seen, so waits simply
    // continue.
    if (x >= picture.width || y >= picture.height) return false;
    const screen::PixelWord word = const_cast<screen::WatchPicture&>(picture).at(x, y);
    // Each channel may differ by at most 8. For kBackground the targets are red 51, green 102 and
    // blue 153, so a decoded pixel of (55, 100, 150) matches.
    return std::abs(screen::RedOf(word) - static_cast<int>(colour >> 16 & 0xFF)) <= 8 &&
           std::abs(screen::GreenOf(word) - static_cast<int>(colour >> 8 & 0xFF)) <= 8 &&
           std::abs(screen::BlueOf(word) - static_cast<int>(colour & 0xFF)) <= 8;
  }

  // The whole decoded picture (every fourth pixel each way) is the colour.
  bool PictureIs(std::uint32_t colour) const {
    // The 320x240 size is fixed to match Connect. Sampling every fourth pixel each way tests 80 ×
    // 60 = 4800 points.
    for (int y = 0; y < 240; y += 4) {
      for (int x = 0; x < 320; x += 4) {
        if (!SeenAs(x, y, colour)) return false;
      }
    }
    return true;
  }

  // Presses at the start, moves through the midpoint and the end with the button held, then
  // releases at the end. Drag(40, 60, 200, 60) passes through (120, 60), the point the pen test
  // waits for.
  void Drag(int x1, int y1, int x2, int y2) {
    screen::control::WatcherInput& input = view_->input();
    input.Mouse(x1, y1, screen::control::kLeftButtonBit);
    input.Mouse((x1 + x2) / 2, (y1 + y2) / 2, screen::control::kLeftButtonBit);
    input.Mouse(x2, y2, screen::control::kLeftButtonBit);
    input.Mouse(x2, y2, 0);
  }

  // status_ receives the board's status lines and log_ its log lines. feature_log_ is declared
  // before feature_, whose logger writes into it.
  std::vector<std::string> status_;
  std::vector<std::string> log_;
  std::vector<std::string> feature_log_;
  WhiteboardFeature feature_{[this](std::string_view line) { feature_log_.emplace_back(line); }};
  // Kept optional so that Connect can build the board with the options of each test.
  std::optional<participant::ParticipantWhiteboard> board_;
  std::unique_ptr<ss::SessionScreen> participant_screen_;
  ss::HeadlessScreenView* view_ = nullptr;
  screen::SyntheticScreenSource* generated_ = nullptr;  // owned by the participant's screen
};

TEST_F(WhiteboardLoopback, ConsultantsPenAndRectangleShowInItsPictureOfTheParticipantsScreen) {
  Connect({.allow_consultant = true, .still_image = false, .script = {}});
  ASSERT_TRUE(Run([this] { return feature_.ParticipantMayDraw() && PictureIs(kBackground); }));
  EXPECT_EQ(feature_log_, std::vector<std::string>{"Whiteboard: the consultant may draw"});

  feature_.ToolButtonClicked(WhiteboardTool::kPenMedium);
  ASSERT_TRUE(Run([this] { return board_->TakesPointer(); }));
  // The count of cycles sent is taken before the drag, so the stroke_cycles property covers only
  // the stroke.
  const auto sent_before = sitzung_->Statistics().Sent().Count();
  Drag(40, 60, 200, 60);
  ASSERT_TRUE(Run([this] { return SeenAs(120, 60, kConsultantColour); }));
  // How many of the consultant's cycles the stroke took to come back, for the record only.
  RecordProperty("stroke_cycles",
                 static_cast<int>(sitzung_->Statistics().Sent().Count() - sent_before));
  // The wire table gives the medium pen a width of 4. So y = 58, two pixels above the line, is
  // coloured, y = 64, four below, is not, and x = 30 lies before the stroke's start at 40.
  EXPECT_TRUE(SeenAs(120, 58, kConsultantColour));  // width 4
  EXPECT_TRUE(SeenAs(120, 64, kBackground));
  EXPECT_TRUE(SeenAs(30, 60, kBackground));

  feature_.ToolButtonClicked(WhiteboardTool::kRectangle);
  // Allows four cycles for the rectangle selection to arrive before the drag.
  ASSERT_TRUE(Cycles(4));
  Drag(60, 100, 150, 180);
  // The rectangle runs from (60, 100) to (150, 180). (61, 140) is on the left edge and (100, 101)
  // on the top edge. The centre (100, 140) and the point (65, 140), five pixels inside, stay
  // background.
  ASSERT_TRUE(Run([this] { return SeenAs(61, 140, kConsultantColour); }));
  EXPECT_TRUE(SeenAs(100, 101, kConsultantColour));
  EXPECT_TRUE(SeenAs(100, 140, kBackground));  // an outline, not filled
  EXPECT_TRUE(SeenAs(65, 140, kBackground));   // 4 pixels wide

  // Waits until the board's latest status line is exactly this text.
  ASSERT_TRUE(
      Run([this] { return !status_.empty() && status_.back() == "whiteboard remote strokes 1"; }));

  // Saving what the consultant sees writes a JPEG that decodes to the drawing.
  platform::PrivateTempDir folder("kx-whiteboard-");
  // The file is saved with an uppercase extension, but FileName then reports the lowercase ".jpg",
  // and that is the path read back. The saved width is 320, and its pixels show the stroke and the
  // unfilled centre.
  ASSERT_EQ(feature_.Document().Save(PictureOfWatched(view_->watcher().picture()),
                                     folder.Path() / "Tafel.JPG", nullptr),
            SaveOutcome::kSaved);
  EXPECT_EQ(feature_.Document().FileName(), folder.Path() / "Tafel.jpg");
  const Rgb32Image saved = testing::DecodeJpegFile(folder.Path() / "Tafel.jpg");
  ASSERT_EQ(saved.width, 320);
  EXPECT_TRUE(testing::NearColour(saved.At(120, 60), kConsultantColour));
  EXPECT_TRUE(testing::NearColour(saved.At(100, 140), kBackground));
  EndFromOneSide(true);
}

// While the button is held, the laser spot follows the pointer, and its old position returns to
// background. After release, the whole picture goes back to background.
TEST_F(WhiteboardLoopback, TheConsultantsLaserFollowsItsPointerAndLeavesNothingBehind) {
  Connect({.allow_consultant = true, .still_image = false, .script = {}});
  ASSERT_TRUE(Run([this] { return feature_.ParticipantMayDraw() && PictureIs(kBackground); }));
  feature_.ToolButtonClicked(WhiteboardTool::kLaser);
  ASSERT_TRUE(Run([this] { return board_->TakesPointer(); }));
  screen::control::WatcherInput& input = view_->input();
  input.Mouse(100, 100, screen::control::kLeftButtonBit);
  ASSERT_TRUE(Run([this] { return SeenAs(100, 100, kConsultantColour); }));
  input.Mouse(220, 120, screen::control::kLeftButtonBit);
  ASSERT_TRUE(Run([this] { return SeenAs(220, 120, kConsultantColour); }));
  EXPECT_TRUE(SeenAs(100, 100, kBackground));  // the spot moved on
  input.Mouse(220, 120, 0);
  ASSERT_TRUE(Run([this] { return PictureIs(kBackground); }));
  EndFromOneSide(true);
}

TEST_F(WhiteboardLoopback, WithoutTheParticipantsLeaveTheMouseDrawsNothing) {
  // Default options leave allow_consultant unset, so the tool click is not sent, the board never
  // takes the pointer, and the drag leaves the screen unchanged.
  Connect({});
  ASSERT_TRUE(Run([this] { return PictureIs(kBackground); }));
  feature_.ToolButtonClicked(WhiteboardTool::kPenThick);  // not sent: the box is unticked
  ASSERT_TRUE(Cycles(4));
  EXPECT_FALSE(board_->TakesPointer());
  Drag(40, 60, 200, 60);
  ASSERT_TRUE(Cycles(8));
  EXPECT_TRUE(SeenAs(120, 60, kBackground));
  EndFromOneSide(true);
}

TEST_F(WhiteboardLoopback, TheParticipantsScriptShowsInItsColourAndTheLaserLeavesNothing) {
  participant::ParticipantWhiteboard::Options options;
  // The participant's own script draws a thick line along y = 200 and a laser move from (150, 150)
  // to (160, 150). The line shows in 0xFF3333, and the laser's end point stays background.
  options.script = {{WhiteboardTool::kPenThick, {{20, 200}, {300, 200}}},
                    {WhiteboardTool::kLaser, {{150, 150}, {160, 150}}}};
  Connect(std::move(options));
  ASSERT_TRUE(Run([this] { return SeenAs(150, 200, 0xFF3333); }));
  EXPECT_TRUE(SeenAs(160, 150, kBackground));
  EndFromOneSide(true);
}

TEST_F(WhiteboardLoopback, TheStillImageFreezesThePictureWhileTheScreenChangesBelow) {
  Connect({.allow_consultant = true, .still_image = true, .script = {}});
  ASSERT_TRUE(Run([this] { return feature_.StillImage() && PictureIs(kBackground); }));
  // The participant's screen turns white underneath; the watcher keeps seeing the still image.
  ASSERT_TRUE(participant_screen_->WaitCaptureIdle(std::chrono::seconds(10)));
  std::fill(generated_->pixels().begin(), generated_->pixels().end(), 0xFFFFFFu);
  ASSERT_TRUE(Cycles(8));
  // After eight cycles the picture still shows the background, not the white the screen now holds.
  EXPECT_TRUE(PictureIs(kBackground));

  feature_.ToolButtonClicked(WhiteboardTool::kPenThin);
  ASSERT_TRUE(Run([this] { return board_->TakesPointer(); }));
  Drag(20, 30, 100, 30);
  ASSERT_TRUE(Run([this] { return SeenAs(60, 30, kConsultantColour); }));
  // The thin pen's stroke still appears on the frozen image. y = 40 lies ten pixels below the line
  // at y = 30, so it stays background.
  EXPECT_TRUE(SeenAs(60, 40, kBackground));
  EndFromOneSide(true);
}

}  // namespace
}  // namespace kx::collab::whiteboard

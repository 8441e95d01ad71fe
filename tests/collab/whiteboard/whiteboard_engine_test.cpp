/*
 * Checks TWhiteboardWindow, which draws onto a picture of the drawing area over a still image of
 * the screen. Tools are chosen per user with SelectTool. Mouse events in screen points are clamped
 * into the area, drawn in the user's colour and reported to the host through MarkChanged, and
 * shapes show only as a preview in ComposeScreen until release. Remote events come through the
 * shared state's queue and are played on the reactor timer, only while remote drawing is accepted
 * and the timer is enabled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "collab/whiteboard/whiteboard_pointer.h"
#include "collab/whiteboard/whiteboard_window.h"
#include "platform/reactor.h"
#include "platform/testing/fake_clock.h"

namespace kx::collab::whiteboard {
namespace {

constexpr std::uint32_t kLocalColour = 0xFF3333;
constexpr std::uint32_t kRemoteColour = 0x0000FF;
constexpr std::uint32_t kGrey = 0x808080;
// The drawing area sits inside a frame, so drawing points are screen points less (10, 20).
constexpr Rect kScreen{0, 0, 200, 160};
// The tests treat right and bottom as exclusive: the area's last row is bottom - 1, or 149, and it
// has Width times Height pixels.
constexpr Rect kArea{10, 20, 190, 150};

class CountingHost final : public WhiteboardEngineHost {
 public:
  void MarkChanged() override { ++changes; }
  void RemoteToolChanged() override { ++remote_tool_changes; }
  void LocalToolChanged(WhiteboardTool tool) override { local_tool = tool; }
  int changes = 0;
  int remote_tool_changes = 0;
  WhiteboardTool local_tool = WhiteboardTool::kNone;
};

class WhiteboardEngine : public ::testing::Test {
 protected:
  // Both users get their colours in order over a uniform grey still image, and the change count is
  // reset so only the tests' own strokes count.
  WhiteboardEngine() : reactor(clock), engine(reactor, shared, users, host, kScreen, kArea) {
    engine.AddUser(kLocalColour);
    engine.AddUser(kRemoteColour);
    engine.TakeStillImage(Rgb32Image(kScreen.Width(), kScreen.Height(), kGrey));
    host.changes = 0;
  }

  // The pixel of the drawing at a screen point.
  std::uint32_t At(int x, int y) { return engine.GetPicture().At(x - kArea.left, y - kArea.top); }
  // Counts the pixels of one colour across the whole drawing, to show that nothing was drawn or
  // that everything was restored.
  int CountColour(std::uint32_t colour) {
    int n = 0;
    for (std::uint32_t p : engine.GetPicture().pixels) n += p == colour ? 1 : 0;
    return n;
  }
  // Goes through the midpoint so the stroke has three points; for a pen it first sets the width
  // that belongs to that pen.
  void Drag(int user, WhiteboardTool tool, Point from, Point to) {
    engine.SelectTool(user, tool);
    if (IsPen(tool)) engine.SetWidth(user, PenWidthOf(tool));
    engine.MouseDown(user, from.x, from.y);
    engine.MouseMove(user, (from.x + to.x) / 2, (from.y + to.y) / 2);
    engine.MouseMove(user, to.x, to.y);
    engine.MouseUp(user, to.x, to.y);
  }
  // Advances the fake clock by one timer interval and runs the reactor once without waiting, so
  // the engine's timer fires.
  void Tick() {
    clock.Advance(std::chrono::milliseconds(kTimerIntervalMs));
    reactor.RunOnce(0);
  }

  testing::FakeClock clock;
  platform::Reactor reactor;
  WhiteboardSharedState shared;
  TwbUserDataManager users;
  CountingHost host;
  TWhiteboardWindow engine;
};

TEST_F(WhiteboardEngine, PensDrawInTheUsersColourAtTheirWidth) {
  Drag(kLocalUser, WhiteboardTool::kPenThin, {30, 40}, {90, 40});
  EXPECT_EQ(At(30, 40), kLocalColour);
  EXPECT_EQ(At(60, 40), kLocalColour);
  EXPECT_EQ(At(60, 41), kGrey);  // width 1

  Drag(kRemoteUser, WhiteboardTool::kPenThick, {30, 100}, {90, 100});
  EXPECT_EQ(At(60, 96), kRemoteColour);  // width 9 reaches 4 either side
  EXPECT_EQ(At(60, 104), kRemoteColour);
  // Row 106 is beyond the line's reach of 4, so it keeps the grey still image.
  EXPECT_EQ(At(60, 106), kGrey);
  // Each completed drag counts as one change, not one per point.
  EXPECT_EQ(host.changes, 2);
}

TEST_F(WhiteboardEngine, RectanglesAndEllipsesAreCommittedOnlyWhenLargeEnough) {
  // A shape only 10 wide is not committed, so no pixel changes; the 60 by 50 drag below is.
  Drag(kLocalUser, WhiteboardTool::kRectangle, {40, 40}, {50, 90});  // 10 wide, 50 high
  EXPECT_EQ(CountColour(kLocalColour), 0);

  Drag(kLocalUser, WhiteboardTool::kRectangle, {40, 40}, {100, 90});
  // The outline is 4 wide and sits two pixels inside the dragged corners.
  EXPECT_EQ(At(40, 60), kGrey);
  EXPECT_EQ(At(42, 60), kLocalColour);
  EXPECT_EQ(At(45, 60), kLocalColour);
  EXPECT_EQ(At(46, 60), kGrey);
  EXPECT_EQ(At(70, 65), kGrey);  // no fill

  Drag(kRemoteUser, WhiteboardTool::kEllipse, {110, 40}, {170, 100});
  // At the top centre, x 140, y 43 lies on the outline, while (112, 43) near the box corner is
  // outside the curve.
  EXPECT_EQ(At(140, 43), kRemoteColour);  // top of the outline
  EXPECT_EQ(At(112, 43), kGrey);          // the corner stays clear
  EXPECT_EQ(At(140, 70), kGrey);
}

TEST_F(WhiteboardEngine, ShapePreviewShowsOnTheScreenOnlyWhileDragging) {
  engine.SelectTool(kLocalUser, WhiteboardTool::kRectangle);
  engine.MouseDown(kLocalUser, 40, 40);
  engine.MouseMove(kLocalUser, 100, 90);
  Rgb32Image frame(kScreen.Width(), kScreen.Height(), 0);
  // ComposeScreen draws the still image, the drawing and the preview into frame; the preview sits
  // on the dragged corners rather than at the inset where the committed outline goes.
  engine.ComposeScreen(frame);
  EXPECT_EQ(frame.At(40, 60), kLocalColour);  // the preview sits on the corners
  EXPECT_EQ(CountColour(kLocalColour), 0);    // and is not in the drawing yet
  engine.MouseUp(kLocalUser, 100, 90);
  engine.ComposeScreen(frame);
  EXPECT_EQ(frame.At(40, 60), kGrey);
  EXPECT_EQ(frame.At(42, 60), kLocalColour);
}

TEST_F(WhiteboardEngine, LaserFollowsThePressedPointerAndLeavesNothingBehind) {
  engine.SelectTool(kLocalUser, WhiteboardTool::kLaser);
  engine.MouseDown(kLocalUser, 60, 60);
  engine.MouseMove(kLocalUser, 120, 80);
  Rgb32Image frame(kScreen.Width(), kScreen.Height(), 0);
  engine.ComposeScreen(frame);
  EXPECT_NE(frame.At(120, 80), kGrey);
  EXPECT_EQ(frame.At(120, 80) >> 16, 0xFE);  // nearly the full red of the local colour
  EXPECT_EQ(frame.At(60, 60), kGrey);        // the spot moved on
  engine.MouseUp(kLocalUser, 120, 80);
  engine.ComposeScreen(frame);
  EXPECT_EQ(frame.At(120, 80), kGrey);
  // After the release the spot is gone and the whole drawing is still grey.
  EXPECT_EQ(CountColour(kGrey), kArea.Width() * kArea.Height());
  EXPECT_EQ(host.changes, 0);  // pointing changes nothing
}

TEST_F(WhiteboardEngine, EraserRestoresTheStillImageOrPaintsWhiteOnAWhitePage) {
  Drag(kLocalUser, WhiteboardTool::kPenThick, {30, 60}, {170, 60});
  engine.SelectTool(kLocalUser, WhiteboardTool::kEraser);
  engine.MouseDown(kLocalUser, 100, 60);
  engine.MouseUp(kLocalUser, 100, 60);
  // The eraser restores a 32-wide square of the still image centred on the press: x 84 to 115 turn
  // grey again, while 83 and 116 keep the stroke.
  EXPECT_EQ(At(100, 60), kGrey);
  EXPECT_EQ(At(84, 60), kGrey);         // 16 left of the centre
  EXPECT_EQ(At(83, 60), kLocalColour);  // the square is 32 wide
  EXPECT_EQ(At(116, 60), kLocalColour);

  // ClearToWhite makes the background white, and the eraser then paints white; ClearDrawings goes
  // back to the grey still image and leaves the white page.
  engine.ClearToWhite();
  EXPECT_TRUE(engine.WhitePage());
  EXPECT_EQ(CountColour(kWhite), kArea.Width() * kArea.Height());
  Drag(kLocalUser, WhiteboardTool::kPenThick, {30, 60}, {170, 60});
  engine.SelectTool(kLocalUser, WhiteboardTool::kEraser);
  engine.MouseDown(kLocalUser, 100, 60);
  engine.MouseUp(kLocalUser, 100, 60);
  EXPECT_EQ(At(100, 60), kWhite);

  engine.ClearDrawings();
  EXPECT_FALSE(engine.WhitePage());
  EXPECT_EQ(CountColour(kGrey), kArea.Width() * kArea.Height());
}

TEST_F(WhiteboardEngine, SecondPressFinishesTheOpenStrokeAtTheNewPoint) {
  engine.SelectTool(kLocalUser, WhiteboardTool::kPenThin);
  engine.MouseDown(kLocalUser, 30, 40);
  engine.MouseDown(kLocalUser, 90, 40);  // the release was lost
  // The second press ends the open stroke with a line to (90, 40) and starts a new one, so the
  // user still counts as drawing.
  EXPECT_EQ(At(60, 40), kLocalColour);
  EXPECT_TRUE(shared.Drawing(kLocalUser));
}

TEST_F(WhiteboardEngine, PointsAreClampedIntoTheDrawingArea) {
  // (0, 0) and (0, 159) lie outside the area and are moved to its nearest points, the top and
  // bottom of the left column.
  Drag(kLocalUser, WhiteboardTool::kPenThin, {0, 0}, {0, 159});
  EXPECT_EQ(At(kArea.left, kArea.top), kLocalColour);
  EXPECT_EQ(At(kArea.left, kArea.bottom - 1), kLocalColour);
}

TEST_F(WhiteboardEngine, NoToolDrawsNothingAndMarksNothing) {
  // No tool is selected, so the events draw nothing and report no change.
  engine.MouseDown(kLocalUser, 50, 50);
  engine.MouseMove(kLocalUser, 80, 80);
  engine.MouseUp(kLocalUser, 80, 80);
  EXPECT_EQ(CountColour(kGrey), kArea.Width() * kArea.Height());
  EXPECT_EQ(host.changes, 0);
}

TEST_F(WhiteboardEngine, ToolChangesMirrorIntoTheSharedTables) {
  EXPECT_TRUE(shared.RemoteToolIsNone());
  engine.SelectTool(kRemoteUser, WhiteboardTool::kPenMedium);
  EXPECT_FALSE(shared.RemoteToolIsNone());
  EXPECT_EQ(host.remote_tool_changes, 1);
  // Choosing the same tool again gives no notice; a local choice goes to LocalToolChanged with the
  // tool and leaves the remote counter alone.
  engine.SelectTool(kRemoteUser, WhiteboardTool::kPenMedium);  // no change, no notice
  EXPECT_EQ(host.remote_tool_changes, 1);
  engine.SelectTool(kLocalUser, WhiteboardTool::kEraser);
  EXPECT_EQ(host.local_tool, WhiteboardTool::kEraser);
  EXPECT_EQ(host.remote_tool_changes, 1);
}

TEST_F(WhiteboardEngine, RemoteEventsArePlayedForTheRemoteUserOnTheTimer) {
  // Turns a pointer record into the queued triple: x first, then the kind, then y.
  auto queue = [&](const WhiteboardPointer& p) {
    return shared.QueueRemoteEvent({p.x, p.kind, p.y});
  };
  // The queue refuses every event until remote drawing is accepted.
  EXPECT_FALSE(queue(WidthRecord(4, 0)));  // not accepted before the box is ticked
  shared.SetAcceptsRemoteDrawing(true);
  ASSERT_TRUE(queue(WidthRecord(4, 0)));
  ASSERT_TRUE(queue(SelectToolRecord(WireCodeOf(WhiteboardTool::kPenMedium), 0)));
  // Kind 0 at x 30, then kinds 1 and 2 at x 90, make a line along row 100, which appears only
  // after Tick.
  ASSERT_TRUE(shared.QueueRemoteEvent({30, 0, 100}));
  ASSERT_TRUE(shared.QueueRemoteEvent({90, 1, 100}));
  ASSERT_TRUE(shared.QueueRemoteEvent({90, 2, 100}));
  EXPECT_EQ(At(60, 100), kGrey);
  Tick();
  EXPECT_EQ(At(60, 100), kRemoteColour);
  EXPECT_EQ(At(60, 98), kRemoteColour);  // width 4
  EXPECT_EQ(At(60, 101), kRemoteColour);
  // Rows 98 and 101 are reached at width 4, but row 103 is not.
  EXPECT_EQ(At(60, 103), kGrey);
  // Remote events change only the remote user's state; the local user keeps no tool.
  EXPECT_EQ(users.Find(kLocalUser)->tool, WhiteboardTool::kNone);

  // The text box cannot be chosen from afar; the pen stays.
  ASSERT_TRUE(queue(SelectToolRecord(WireCodeOf(WhiteboardTool::kTextBox), 0)));
  ASSERT_TRUE(queue(ClearRecord(ClearCode::kToWhite, 1)));
  Tick();
  EXPECT_EQ(users.Find(kRemoteUser)->tool, WhiteboardTool::kPenMedium);
  EXPECT_TRUE(engine.WhitePage());
}

TEST_F(WhiteboardEngine, HostileWidthsAreCutAndTheTimerStopsWhenDisabled) {
  shared.SetAcceptsRemoteDrawing(true);
  // A width of 65535 is cut to kMaxPenWidth, and the record of unknown kind 0xEE is dropped
  // without effect.
  shared.QueueRemoteEvent({65535, static_cast<std::uint8_t>(PointerKind::kWidth), 0});
  shared.QueueRemoteEvent({0, 0xEE, 0});  // unknown kind: ignored
  Tick();
  EXPECT_EQ(users.Find(kRemoteUser)->width, kMaxPenWidth);

  // While the timer is disabled a tick plays nothing and the press stays queued; it is played at
  // the first tick after enabling.
  engine.EnableTimer(false);
  shared.QueueRemoteEvent({12, 0, 12});
  Tick();
  EXPECT_FALSE(users.Find(kRemoteUser)->drawing);
  engine.EnableTimer(true);
  Tick();
  EXPECT_TRUE(users.Find(kRemoteUser)->drawing);
  EXPECT_TRUE(shared.Drawing(kRemoteUser));
}

}  // namespace
}  // namespace kx::collab::whiteboard

/*
 * These tests check that InputReplayer turns batches of 32-bit watcher words into injected mouse
 * and key calls, host calls or pointing arrows. Fake injector, host, arrow display and clock
 * objects record what happens as strings. The fixture builds one replayer over these fakes with a
 * 500 ms local-move quiet period and a pause after input. Each test sets host flags, replays words
 * encoded the way a watcher sends them, and compares the recorded calls. Advancing the fake clock
 * drives the quiet period.
 */
#include "screen/control/input_replayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "screen/control/testing/fake_shower.h"
#include "screen/control/virtual_keys.h"
#include "platform/testing/fake_clock.h"

namespace kx::screen::control {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The words a watcher sends for a pointer event at (x, y).
std::vector<std::uint32_t> At(EventKind kind, int x, int y) {
  // A pointer event can encode to more than one word, with a high-part word placed first, so only
  // the first count words are used.
  const PointerWords w = InputEvent::EncodePointer(kind, x, y);
  return {w.words.begin(), w.words.begin() + w.count};
}

// Concatenates the encoded pieces in order into one batch.
std::vector<std::uint32_t> Join(std::initializer_list<std::vector<std::uint32_t>> parts) {
  std::vector<std::uint32_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<std::uint32_t> Cmd(int n) { return {InputEvent::Command(n).word()}; }
std::vector<std::uint32_t> Key(int k, bool released) {
  return {InputEvent::Key(k, released).word()};
}

class InputReplayerTest : public ::testing::Test {
 protected:
  BatchResult Replay(const std::vector<std::uint32_t>& events) {
    return replayer_.ReplayBatch(events);
  }

  FakeInputInjector injector_;
  FakeReplayHost host_;
  FakeArrowDisplay arrows_;
  testing::FakeClock clock_;
  // Local movement holds back replayed moves for 500 ms, and a batch that acted asks for a pause.
  ReplaySettings settings_{.local_move_quiet_ms = 500, .pause_after_input = true, .keys = {}};
  InputReplayer replayer_{injector_, host_, arrows_, clock_, settings_};
};

TEST_F(InputReplayerTest, WithoutPermissionAHeldLeftButtonPointsWithArrowsOnly) {
  // Without permission nothing is injected. Only the left-button press and the move while it is
  // held give arrows, each at the origin plus the point shifted by (-5, -1): 100 + 10 - 5 = 105
  // and 200 + 20 - 1 = 219. The key and the command give nothing, yet the batch still counts as
  // acted.
  host_.permitted = false;
  host_.origin = {100, 200};
  const BatchResult r = Replay(
      Join({At(EventKind::kMove, 5, 5), At(EventKind::kLeftDown, 10, 20),
            At(EventKind::kMove, 30, 40), At(EventKind::kLeftUp, 30, 40),
            At(EventKind::kMove, 50, 50), Key('A', false), Cmd(command::kReleaseModifiers)}));
  EXPECT_THAT(injector_.calls, IsEmpty());
  EXPECT_THAT(arrows_.arrows, ElementsAre("0 at 105,219", "0 at 125,239"));
  EXPECT_TRUE(r.acted);
}

TEST_F(InputReplayerTest, PressesNeedTheInputAreaAndReleasesAPress) {
  // With the origin at x 1000, x 150 maps to 1150, which lies past input_right 1100, so that press
  // and that wheel event are dropped. x 10 maps to 1010, which is inside the area. The release
  // with no earlier press and the second left press are dropped as well.
  host_.origin = {1000, 0};
  host_.input_right = 1100;
  Replay(Join({At(EventKind::kLeftUp, 5, 5),       // no press before: dropped
               At(EventKind::kRightDown, 150, 5),  // outside the input area: dropped
               At(EventKind::kRightUp, 150, 5), At(EventKind::kLeftDown, 10, 20),
               At(EventKind::kLeftDown, 11, 20),  // already down
               At(EventKind::kLeftUp, 12, 20), At(EventKind::kMiddleDown, 1, 2),
               At(EventKind::kMiddleUp, 3, 4), At(EventKind::kWheelAway, 5, 6),
               At(EventKind::kWheelTowards, 150, 6)}));
  EXPECT_THAT(injector_.calls, ElementsAre("mouse left-down 1010,20", "mouse left-up 1012,20",
                                           "mouse middle-down 1001,2", "mouse middle-up 1003,4",
                                           "mouse wheel+120 1005,6"));
}

TEST_F(InputReplayerTest, HighPartsApplyToTheNextPointerEventOnly) {
  // The first press needs high-part words for 3000 and 2100; the move that follows must not
  // inherit them and arrives at plain (40, 50).
  Replay(Join({At(EventKind::kLeftDown, 3000, 2100), At(EventKind::kMove, 40, 50),
               At(EventKind::kLeftUp, 2045, 0)}));
  EXPECT_THAT(injector_.calls,
              ElementsAre("mouse left-down 3000,2100", "mouse move 40,50", "mouse left-up 2045,0"));
}

TEST_F(InputReplayerTest, LeftReleaseOverAnUnsharedWindowHappensAtMinusOne) {
  // With unshared_below at 500, a left release at y 600 is sent at (-1, -1), followed by a move to
  // the real point.
  host_.unshared_below = 500;
  Replay(Join({At(EventKind::kLeftDown, 10, 10), At(EventKind::kLeftUp, 10, 600)}));
  EXPECT_THAT(injector_.calls,
              ElementsAre("mouse left-down 10,10", "mouse left-up -1,-1", "mouse move 10,600"));

  // A drag that started on the right-hand panel is released where it ends.
  injector_.calls.clear();
  // A press at x 950 lies on the panel, which starts at 900, so its release is sent where the drag
  // ends.
  host_.panel_left = 900;
  Replay(Join({At(EventKind::kLeftDown, 950, 10), At(EventKind::kLeftUp, 10, 600)}));
  EXPECT_THAT(injector_.calls, ElementsAre("mouse left-down 950,10", "mouse left-up 10,600"));
}

TEST_F(InputReplayerTest, MovesWaitWhileTheLocalUserMovesThePointer) {
  // Trace: the pointer is found 3 pixels off at t = 100, so the moves at t = 100 and t = 599 are
  // dropped. The move at t = 600, 500 ms after the local movement was seen, is injected.
  Replay(At(EventKind::kMove, 10, 10));
  injector_.pointer.position = {12, 11};  // 3 pixels: the local user moved
  clock_.Advance(std::chrono::milliseconds(100));
  Replay(At(EventKind::kMove, 20, 20));
  clock_.Advance(std::chrono::milliseconds(499));
  Replay(At(EventKind::kMove, 30, 30));
  clock_.Advance(std::chrono::milliseconds(1));
  Replay(At(EventKind::kMove, 40, 40));
  // Our own moves are not local movement.
  Replay(At(EventKind::kMove, 90, 90));
  EXPECT_THAT(injector_.calls,
              ElementsAre("mouse move 10,10", "mouse move 40,40", "mouse move 90,90"));
}

TEST_F(InputReplayerTest, WhiteboardTakesLeftButtonAndMovesRelative) {
  // In whiteboard mode the left press and the move go to the host with their raw coordinates, not
  // offset by the origin. The right press is dropped, and no arrows appear even without
  // permission.
  host_.whiteboard = true;
  host_.permitted = false;
  host_.origin = {500, 500};
  Replay(Join({At(EventKind::kLeftDown, 1, 2), At(EventKind::kMove, 3, 4),
               At(EventKind::kRightDown, 5, 6)}));
  EXPECT_THAT(host_.calls, ElementsAre("whiteboard left-down 1,2", "whiteboard move 3,4"));
  EXPECT_THAT(injector_.calls, IsEmpty());
  EXPECT_THAT(arrows_.arrows, IsEmpty());
}

TEST_F(InputReplayerTest, CommandsOfTheWholeDesktopNeedIt) {
  // Without the whole desktop, all four desktop commands are refused and the batch does not count
  // as acted.
  host_.whole_desktop = false;
  EXPECT_FALSE(Replay(Join({Cmd(command::kCtrlAltDel), Cmd(command::kCtrlEsc),
                            Cmd(command::kAltEsc), Cmd(command::kAltTab)}))
                   .acted);
  EXPECT_THAT(injector_.calls, IsEmpty());

  host_.whole_desktop = true;
  Replay(Join({Cmd(command::kCtrlAltDel), Cmd(command::kAltTab)}));
  // Alt+Tab is replayed as left Alt (164) down, Tab (9) down and up, then Alt up.
  EXPECT_THAT(injector_.calls,
              ElementsAre("ctrl-alt-del", "key 164 down", "key 9 down", "key 9 up", "key 164 up"));
  EXPECT_TRUE(Replay(Cmd(999)).acted);  // unknown: acted without effect
}

TEST_F(InputReplayerTest, PointerCommandsPutThePointerBack) {
  // After a press at (10, 10) and the pointer being moved away to (300, 300), a second
  // pointer-left-view command is expected to put it back at (10, 10).
  Replay(Join({At(EventKind::kLeftDown, 10, 10), Cmd(command::kPointerLeftView)}));
  injector_.pointer.position = {300, 300};
  Replay(Cmd(command::kPointerLeftView));
  EXPECT_EQ(injector_.pointer.position, (ScreenPoint{10, 10}));

  injector_.calls.clear();
  injector_.pointer = {{300, 300}, true, false};
  // The restore command moves the pointer to (10, 10) before the left release is injected there;
  // the drag command goes only to the host.
  Replay(Join(
      {Cmd(command::kRestorePointer), At(EventKind::kLeftUp, 10, 10), Cmd(command::kDragEntered)}));
  EXPECT_THAT(injector_.calls, ElementsAre("mouse move 10,10", "mouse left-up 10,10"));
  EXPECT_THAT(host_.calls, ElementsAre("drag 20"));
}

TEST_F(InputReplayerTest, ReleaseAllLetsGoOfKeysAndButtons) {
  // Holds left Shift, Q and the right button before ReleaseAll.
  Replay(Join({Key(vk::kLeftShift, false), Key('Q', false), At(EventKind::kRightDown, 5, 5)}));
  injector_.calls.clear();
  injector_.pointer.position = {70, 80};
  replayer_.ReleaseAll(true);
  // Q and the held left Shift are released first. Then every Shift, Control and Alt form, plain,
  // left and right, is released, so 160 appears twice. Last comes a right release at the current
  // pointer position (70, 80).
  EXPECT_THAT(injector_.calls,
              ElementsAre("key 81 up", "key 160 up", "key 16 up", "key 160 up", "key 161 up",
                          "key 17 up", "key 162 up", "key 163 up", "key 18 up", "key 164 up",
                          "key 165 up", "mouse right-up 70,80"));
}

TEST_F(InputReplayerTest, ABatchThatActedAsksForThePause) {
  // An empty batch does not ask for a pause, while a batch with a move does.
  EXPECT_FALSE(Replay({}).pause);
  EXPECT_TRUE(Replay(At(EventKind::kMove, 1, 1)).pause);
  // Kind 0x0B and kind 0xFF words are both passed over, so the batch does not count as acted.
  EXPECT_FALSE(Replay({0x0B000000, 0xFF000000}).acted);  // ignored and unknown kinds
}

}  // namespace
}  // namespace kx::screen::control

/*
 * These tests check that WatcherInput turns key, mouse, wheel and command calls from the view into
 * queued 32-bit words, and that TakeInput packs them into a payload. Key calls carry a toolkit key
 * and a side. Mouse calls carry a position and a button mask, and the queue keeps earlier state:
 * held buttons, the last move, wheel remainders and a follow position. Queued copies the queue so
 * that each test can compare it as a vector.
 */
#include "screen/control/watcher_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/control/toolkit_keys.h"
#include "screen/control/virtual_keys.h"
#include "screen/control/watcher_data.h"

namespace kx::screen::control {
namespace {

namespace tk = toolkit_key;

std::uint32_t Down(int k) { return InputEvent::Key(k, false).word(); }
std::uint32_t Up(int k) { return InputEvent::Key(k, true).word(); }
std::uint32_t Move(int x, int y) { return InputEvent::Pointer(EventKind::kMove, x, y).word(); }

class WatcherInputTest : public ::testing::Test {
 protected:
  std::vector<std::uint32_t> Queued() const {
    auto e = input_.queue().events();
    return {e.begin(), e.end()};
  }
  // The side defaults to unknown, which the first test shows is sent as the left form.
  void Press(int key, KeySide side = KeySide::kUnknown) { input_.KeyDown({key, side}); }
  void Release(int key, KeySide side = KeySide::kUnknown) { input_.KeyUp({key, side}); }

  WatcherInput input_;
};

TEST_F(WatcherInputTest, ControlAndAltTravelAsTheirSides) {
  Press(tk::kControl, KeySide::kRight);
  Press(tk::kAlt, KeySide::kLeft);
  Press(tk::kAltGr, KeySide::kRight);
  Release(tk::kControl, KeySide::kRight);
  Press(tk::kControl);  // side unknown: left
  EXPECT_EQ(Queued(), (std::vector<std::uint32_t>{Down(vk::kRightControl), Down(vk::kLeftAlt),
                                                  Down(vk::kRightAlt), Up(vk::kRightControl),
                                                  Down(vk::kLeftControl)}));
}

TEST_F(WatcherInputTest, AltTabSendsTheTabPressButNotItsRelease) {
  // While Alt is held, the Tab press is sent but its release is not. Once Alt is up, Tab is sent
  // in full.
  Press(tk::kAlt, KeySide::kLeft);
  Press(tk::kTab);
  Release(tk::kTab);
  Release(tk::kAlt, KeySide::kLeft);
  Press(tk::kTab);
  Release(tk::kTab);
  EXPECT_EQ(Queued(), (std::vector<std::uint32_t>{Down(vk::kLeftAlt), Down(vk::kTab),
                                                  Up(vk::kLeftAlt), Down(vk::kTab), Up(vk::kTab)}));
}

TEST_F(WatcherInputTest, WindowsKeysAreNeverPressedAndBlockOtherPresses) {
  // The Windows press is never queued, and neither is E while Windows is held, press or release.
  // Only the Windows release and the later E pair appear.
  Press(tk::kSuperLeft);
  Press('E');
  Release('E');
  Release(tk::kSuperLeft);
  Press('E');
  Release('E');
  // E's release is held back with its press: the shower would type a lone release as "e".
  EXPECT_EQ(Queued(), (std::vector<std::uint32_t>{Up(vk::kLeftWindows), Down('E'), Up('E')}));
}

TEST_F(WatcherInputTest, ReleasesModifiersLostOutsideTheView) {
  Press(tk::kControl, KeySide::kLeft);
  Press(tk::kAlt, KeySide::kRight);
  Press(tk::kMeta, KeySide::kRight);
  input_.ClearQueue();

  // The flags mark which modifiers are still held. Control stays, while right Windows and right
  // Alt get releases.
  input_.ReleaseLostKeys({.control = true, .alt = false, .windows = false});
  EXPECT_EQ(Queued(), (std::vector<std::uint32_t>{Up(vk::kRightWindows), Up(vk::kRightAlt)}));
  input_.ClearQueue();
  input_.ReleaseLostKeys({});
  // The second call queues nothing because Control is already released.
  input_.ReleaseLostKeys({});
  EXPECT_EQ(Queued(), std::vector<std::uint32_t>{Up(vk::kLeftControl)});
}

TEST_F(WatcherInputTest, ButtonsGivePressAndReleaseEvents) {
  input_.Mouse(10, 20, kLeftButtonBit);
  input_.Mouse(10, 20, kLeftButtonBit | kMiddleButtonBit);
  input_.Mouse(11, 20, 0);
  const auto at = [](EventKind k, int x, int y) { return InputEvent::Pointer(k, x, y).word(); };
  // Positions carry the (7, 24) offset, so 10 becomes 17 and 20 becomes 44. Only the newly pressed
  // middle button gives a second press. The release of both buttons at x 11 gives two releases at
  // 18.
  EXPECT_EQ(Queued(), (std::vector<std::uint32_t>{
                          at(EventKind::kLeftDown, 17, 44), at(EventKind::kMiddleDown, 17, 44),
                          at(EventKind::kLeftUp, 18, 44), at(EventKind::kMiddleUp, 18, 44)}));
}

TEST_F(WatcherInputTest, AMoveReplacesTheLastQueuedMoveWithItsHighParts) {
  // The move to 3000 needed a high-part word; the later move replaces both words, leaving one.
  input_.Mouse(3000, 5, 0);
  input_.Mouse(40, 50, 0);
  EXPECT_EQ(Queued(), std::vector<std::uint32_t>{Move(40, 50)});

  input_.Mouse(40, 50, kLeftButtonBit);
  input_.Mouse(41, 50, kLeftButtonBit);
  input_.Mouse(42, 50, kLeftButtonBit);
  // Trace: the earlier move, the press, then the move to 41, replaced in place by the move to 42,
  // make 3 words.
  EXPECT_EQ(Queued().size(), 3u);
  EXPECT_EQ(Queued().back(), Move(42, 50));

  // While the whiteboard draws with the left button every move counts.
  input_.SetWhiteboardTakesPointer(true);
  // In whiteboard mode the move is appended instead of replacing the last one, making 4. The two
  // calls without buttons then end the queue at 6 words, the last being the move to 45.
  input_.Mouse(43, 50, kLeftButtonBit);
  EXPECT_EQ(Queued().size(), 4u);
  input_.Mouse(44, 50, 0);
  input_.Mouse(45, 50, 0);
  EXPECT_EQ(Queued().back(), Move(45, 50));
  EXPECT_EQ(Queued().size(), 6u);
}

TEST_F(WatcherInputTest, FollowPositionSwallowsOneMoveButNoPress) {
  input_.SetFollowPosition(100, 100);
  // The follow position swallows only the next move, here one pixel from it, and is then cleared.
  input_.Mouse(101, 100, 0);  // the view's own pointer move comes back: not sent
  EXPECT_TRUE(Queued().empty());
  input_.Mouse(101, 100, 0);  // the follow position was cleared
  EXPECT_EQ(Queued(), std::vector<std::uint32_t>{Move(101, 100)});

  input_.ClearQueue();
  input_.SetFollowPosition(101, 100);
  input_.Mouse(101, 100, kRightButtonBit);
  // A press at the follow position is still queued.
  EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(WatcherInputTest, QueueLimitsKeepRoomForKeys) {
  // Alternating press and release calls try to fill the queue, but mouse events stop at
  // kMouseLimit so that room stays for keys.
  for (int i = 0; i < 1000; ++i) input_.Mouse(i % 2 ? 1 : 0, 0, i % 2 ? kLeftButtonBit : 0);
  EXPECT_EQ(Queued().size(), InputEventQueue::kMouseLimit);
  for (int i = 0; i < 200; ++i) Press('A');
  // Key presses then fill the queue up to kMaxWatcherEvents. A command sent when it is full is
  // dropped, so the last word stays the A press.
  EXPECT_EQ(Queued().size(), kMaxWatcherEvents);
  input_.SendCommand(command::kRestorePointer);
  EXPECT_EQ(Queued().back(), Down('A'));

  const std::vector<std::uint8_t> payload = input_.TakeInput();
  // The payload is 4 header bytes plus 4 bytes per event, and taking it empties the queue.
  EXPECT_EQ(payload.size(), 4 + 4 * kMaxWatcherEvents);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(WatcherInputTest, WheelGivesOneEventPerNotch) {
  // 240 gives two notches away. The two -60 steps add up to one notch towards. The -59 step stays
  // below a notch and queues nothing.
  input_.Wheel(0, 0, 240);
  input_.Wheel(0, 0, -60);
  input_.Wheel(0, 0, -60);
  input_.Wheel(0, 0, -59);
  const std::uint32_t away = InputEvent::Pointer(EventKind::kWheelAway, 7, 24).word();
  const std::uint32_t towards = InputEvent::Pointer(EventKind::kWheelTowards, 7, 24).word();
  EXPECT_EQ(Queued(), (std::vector<std::uint32_t>{away, away, towards}));
}

TEST_F(WatcherInputTest, CommandsAreQueuedAsKindTen) {
  input_.SendCommand(command::kPointerLeftView);
  // A command is queued as a single word with kind 10 (0x0A) in the top byte and the command
  // number in the low bits.
  EXPECT_EQ(Queued(), std::vector<std::uint32_t>{0x0A000013});
}

}  // namespace
}  // namespace kx::screen::control

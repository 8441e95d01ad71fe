/*
 * These tests feed Qt key, mouse and wheel events through FeedKey, FeedMouse and FeedWheel into a
 * WatcherInput and compare the words it queues. Mouse and wheel positions come from the remote
 * point that is passed in, not from the event. A further test checks that QtArrowDisplay shows
 * each arrow as a focus-free, input-transparent, always-on-top shaped window and removes it after
 * its lifetime. OffscreenApp is called ahead of any Qt object in each test.
 */
#include "screen/control/qt/qt_input_adapter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdlib>
#include <vector>

#include "screen/control/qt/qt_arrow_display.h"
#include "screen/control/virtual_keys.h"
#include "support/offscreen_app.h"

namespace kx::screen::control {
namespace {

std::vector<std::uint32_t> Queued(const WatcherInput& input) {
  auto e = input.queue().events();
  return {e.begin(), e.end()};
}

std::uint32_t Key(int k, bool released) { return InputEvent::Key(k, released).word(); }

TEST(QtInputAdapter, KeyEventsCarrySideKeypadAndDropRepeatedReleases) {
  kx::test::OffscreenApp();
  WatcherInput input;
  const auto key = [&](QEvent::Type type, int qt_key, quint32 keysym,
                       Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
    // The keysym goes in as the event's native virtual key. The expected words show the side
    // coming from it: Control_R gives right Control, and ISO_Level3_Shift gives right Alt.
    QKeyEvent event(type, qt_key, mods, 0, keysym, 0, QString(), repeat);
    FeedKey(input, event);
  };
  key(QEvent::KeyPress, Qt::Key_Control, 0xFFE4);  // Control_R
  key(QEvent::KeyPress, Qt::Key_AltGr, 0xFE03);    // ISO_Level3_Shift
  key(QEvent::KeyPress, Qt::Key_5, 0xFFB5, Qt::KeypadModifier);
  // An auto-repeated release is dropped, while the auto-repeated press is queued again. Only the
  // final real release is sent.
  key(QEvent::KeyRelease, Qt::Key_5, 0xFFB5, Qt::KeypadModifier, true);  // auto-repeat
  key(QEvent::KeyPress, Qt::Key_5, 0xFFB5, Qt::KeypadModifier, true);
  key(QEvent::KeyRelease, Qt::Key_5, 0xFFB5, Qt::KeypadModifier);
  EXPECT_EQ(Queued(input),
            (std::vector<std::uint32_t>{Key(vk::kRightControl, false), Key(vk::kRightAlt, false),
                                        Key(vk::kNumpad0 + 5, false), Key(vk::kNumpad0 + 5, false),
                                        Key(vk::kNumpad0 + 5, true)}));
}

TEST(QtInputAdapter, MouseAndWheelEventsUseTheGivenRemotePosition) {
  kx::test::OffscreenApp();
  WatcherInput input;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  // The event sits at (1, 1), but the word is built from the remote point (100, 200) plus (7, 24),
  // giving (107, 224).
  FeedMouse(input, QPoint(100, 200), press);
  QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // A y angle delta of -120 is one notch towards the user. It is placed at the remote point (5, 6)
  // plus (7, 24), giving (12, 30).
  FeedWheel(input, QPoint(5, 6), wheel);
  EXPECT_EQ(Queued(input), (std::vector<std::uint32_t>{
                               InputEvent::Pointer(EventKind::kRightDown, 107, 224).word(),
                               InputEvent::Pointer(EventKind::kWheelTowards, 12, 30).word()}));
  EXPECT_EQ(ButtonBits(Qt::LeftButton | Qt::MiddleButton), kLeftButtonBit | kMiddleButtonBit);
}

TEST(QtArrowDisplay, ArrowWindowsFloatWithoutFocusAndGoAfterTwentyTicks) {
  kx::test::OffscreenApp();
  QtArrowDisplay display;
  display.PointAt(0, {30, 40});
  // The window is made on the first tick, at the requested tip.
  display.Tick();
  ASSERT_EQ(display.window_count(), 1);
  const QWidgetList windows = QApplication::topLevelWidgets();
  // The arrow is expected to be the only top-level widget, so front() is that arrow.
  ASSERT_EQ(windows.size(), 1);
  const QWidget* arrow = windows.front();
  EXPECT_TRUE(arrow->isVisible());
  EXPECT_EQ(arrow->pos(), QPoint(30, 40));
  const Qt::WindowFlags flags = arrow->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
  EXPECT_FALSE(arrow->mask().isEmpty());

  // Together with the tick above, this makes 21 ticks. The list tests show the arrow is destroyed
  // on its 21st tick.
  for (int i = 0; i < 20; ++i) display.Tick();
  EXPECT_EQ(display.window_count(), 0);
}

}  // namespace
}  // namespace kx::screen::control

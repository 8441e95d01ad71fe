// The consultant's viewer window behind a SessionScreen, on the offscreen platform: the shown
// screen's first picture is logged with its size, and keys and clicks over the picture reach the
// shower's injector, each announced through the screen's input notice.

#include "ui/viewer_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>
#include <string>
#include <vector>

#include "recording_injector.h"
#include "screen/capture/synthetic_screen_source.h"
#include "session/screen/session_screen.h"
#include "support/offscreen_app.h"
#include "platform/testing/fake_clock.h"

namespace kx::ui {
namespace {

using namespace std::chrono_literals;

// The post callbacks of both screens discard whatever they are given, so the two screens advance
// only through the explicit exchange calls below.
TEST(ViewerWindow, LogsTheFirstPictureAndSendsKeysAndClicksAnnouncingEach) {
  kx::test::OffscreenApp();
  kx::testing::FakeClock clock;
  // The shower takes ownership of the injector. The reference keeps the recorded calls readable
  // after the move.
  auto own_injector = std::make_unique<session::screen::testing::RecordingInjector>();
  auto& injector = *own_injector;
  // The shower's picture comes from a synthetic 160x120 source, and the input it accepts goes to
  // the recording injector.
  session::screen::SessionScreen shower(
      clock, [](std::function<void()>) {},
      {.source = std::make_unique<screen::SyntheticScreenSource>(160, 120, 0x00336699),
       .injector = std::move(own_injector)},
      {});
  std::vector<std::string> log;
  auto own_window = std::make_unique<ViewerWindow>(
      "Sitzung 7", [&log](std::string_view line) { log.emplace_back(line); });
  ViewerWindow& window = *own_window;
  // The watcher owns the window from here on, so later checks reach it through the window
  // reference.
  session::screen::SessionScreen watcher(clock, [](std::function<void()>) {},
                                         {.view = std::move(own_window)}, {});
  int input_notices = 0;
  watcher.SetInputNotice([&input_notices] { ++input_notices; });
  // Control is granted on the showing side before it starts, so the keys and clicks sent later are
  // expected to reach the injector.
  shower.SetControlGranted(true);
  shower.StartShower(0);
  watcher.StartViewer(0);
  EXPECT_EQ(window.windowTitle().toStdString(), "Sitzung 7");

  std::vector<std::uint8_t> answer = watcher.FirstViewerAnswer();
  // Each round passes the watcher's last answer to the shower and feeds the shower's update back
  // to the watcher. It then processes Qt events so the window can react, and waits for the
  // shower's capture to go idle. There are at most 2000 rounds, and the helper gives up with false
  // if the capture stays busy for 10 s.
  auto exchange_until = [&](auto done) {
    for (int round = 0; round < 2000 && !done(); ++round) {
      answer = watcher.ConsumeUpdate(shower.NextUpdate(answer, 20000));
      QApplication::processEvents();
      if (!shower.WaitCaptureIdle(10s)) return false;
    }
    return done();
  };
  ASSERT_TRUE(exchange_until([&] { return !log.empty(); }));
  // Exactly one size line is logged for the first picture, even after several rounds.
  EXPECT_EQ(log, std::vector<std::string>{"Viewer: 160x120"});

  auto* box = window.findChild<screen::tWatchPaintBox*>();
  ASSERT_NE(box, nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, "k");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, "k");
  QApplication::sendEvent(box, &press);
  QApplication::sendEvent(box, &release);
  // Maps the picture point 30,40 into viewport coordinates, so the injector should report the
  // click at 30,40.
  const QPointF at = box->ViewportPointOf({30, 40});
  QMouseEvent down(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QMouseEvent up(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // Clicks go to the viewport while keys go to the box itself.
  QApplication::sendEvent(box->viewport(), &down);
  QApplication::sendEvent(box->viewport(), &up);
  // Each of the four events is announced at once, before any exchange carries it to the shower.
  EXPECT_EQ(input_notices, 4);
  ASSERT_TRUE(exchange_until([&] { return injector.calls().size() >= 4; }));
  // 75 is the value of Qt::Key_K. The calls appear in the order the events were sent.
  const std::vector<std::string> expected = {"key 75 down", "key 75 up", "button 1 at 30,40",
                                             "button 2 at 30,40"};
  EXPECT_EQ(injector.calls(), expected);
}

}  // namespace
}  // namespace kx::ui

/*
 * Connects the session's screen logic to this program's own X display and the viewer window. The
 * constructor tries to create the capture source, the XTest injector and the arrow display; a
 * runtime_error stops the remaining steps and is logged, and whatever was not created stays null.
 * The session screen borrows these as raw pointers, and it is declared last so it is destroyed
 * before them. Before each outgoing update the remote-control grant is read again and passed on.
 */
#include "consultant_screen.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "screen/capture/x11/x11_screen_source.h"
#include "screen/control/x11/xtest_injector.h"

namespace kx::app {

ConsultantScreen::ConsultantScreen(platform::Reactor& reactor,
                                   const platform::MonotonicClock& clock, const QString& title,
                                   const screen::control::ReplaySettings& replay,
                                   ViewerWindow::LogSink log)
    : window_(title, log) {
  try {
    source_ = std::make_unique<screen::X11ScreenSource>();
    injector_ = screen::control::XTestInjector::Open("", log);
    arrows_ = std::make_unique<screen::control::QtArrowDisplay>();
  } catch (const std::runtime_error& e) {
    // Only watching is possible from here on; the session screen is still built below.
    if (log) log(std::string("Screen: cannot share the own display: ") + e.what());
  }
  // Work the screen hands back is posted to the reactor, so it runs on the main thread; the
  // reactor must outlive this object.
  screen_ = std::make_unique<session::screen::SessionScreen>(
      clock, [&reactor](std::function<void()> f) { reactor.Post(std::move(f)); }, source_.get(),
      injector_.get(), &window_, session::screen::SessionScreen::Observer{{}, {}, {}, log});
  // Null when the arrow display was not created, so held-button arrows are not shown.
  screen_->SetArrowDisplay(arrows_ ? &arrows_->arrows() : nullptr);
  screen_->SetReplaySettings(replay);
}

ConsultantScreen::~ConsultantScreen() = default;

void ConsultantScreen::SetLine(const session::sitzung::LineMeasurement& line) {
  // Only these three measurements of the line reach the pacing; any other fields are not used.
  kx::screen::PacingInput pacing;
  pacing.throughput = line.throughput;
  pacing.base_latency_ms = line.base_latency_ms;
  pacing.tcp_connection = line.tcp_connection;
  screen_->SetLine(pacing);
}

std::vector<std::uint8_t> ConsultantScreen::FirstUpdate(std::size_t budget) {
  ReadGrant();
  return screen_->FirstUpdate(budget);
}

std::vector<std::uint8_t> ConsultantScreen::NextUpdate(std::span<const std::uint8_t> watcher_data,
                                                       std::size_t budget) {
  ReadGrant();
  return screen_->NextUpdate(watcher_data, budget);
}

// With no query set, control counts as not granted; reading it before every update means a
// withdrawn grant takes effect at the next update.
void ConsultantScreen::ReadGrant() { screen_->SetControlGranted(granted_ && granted_()); }

}  // namespace kx::app

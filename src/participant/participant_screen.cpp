/*
 * Builds the participant's screen session: it picks a capture source (a generated 800x600 picture
 * or the X display with an XTest injector) and wraps it so the whiteboard overlay is blended into
 * every frame. It then hands source, injector, a headless viewer and an observer to SessionScreen.
 * The viewer and observer turn session events into status lines, and control is granted or
 * withheld only once the session screen exists.
 */
#include "participant/participant_screen.h"

#include <string>
#include <utility>

#include "foundation/int_text.h"
#include "screen/capture/synthetic_screen_source.h"
#include "screen/capture/x11/x11_screen_source.h"
#include "screen/control/x11/xtest_injector.h"
#include "session/screen/headless_screen_view.h"

namespace kx::participant {
namespace {

std::unique_ptr<screen::ScreenSource> GeneratedScreen() {
  auto source = std::make_unique<screen::SyntheticScreenSource>(800, 600, 0x00336699);
  source->Window(40, 40, 500, 320, 12, 7);
  source->Text(60, 420, "Teilnehmer", 0x00FFFFFF);
  return source;
}

}  // namespace

ParticipantScreen::ParticipantScreen(bool synthetic, bool grant_control,
                                     const platform::MonotonicClock& clock,
                                     screen::tShowWorker::Poster post, LineSink status,
                                     LineSink log, ParticipantWhiteboard& whiteboard)
    : status_(std::move(status)) {
  session::screen::SessionScreen::Devices devices;
  // The synthetic branch never gets an injector, so consultant input is not replayed into it; a
  // missing XTest likewise leaves the injector null.
  if (synthetic) {
    devices.source = GeneratedScreen();
  } else {
    devices.source = std::make_unique<screen::X11ScreenSource>();
    devices.injector = screen::control::XTestInjector::Open("", log);
    if (!devices.injector && log) {
      log("screen: no XTest on the display; remote input is not replayed");
    }
  }
  // Wrapping happens in both branches, so the whiteboard sees every frame whichever source was
  // chosen.
  devices.source = whiteboard.Wrap(std::move(devices.source));
  devices.whiteboard = &whiteboard;
  devices.view =
      std::make_unique<session::screen::HeadlessScreenView>([this](int width, int height) {
        status_("picture " + foundation::IntToStr(width) + "x" + foundation::IntToStr(height));
      });
  session::screen::SessionScreen::Observer observer;
  observer.showing = [this, &whiteboard](int width, int height) {
    status_("showing " + foundation::IntToStr(width) + "x" + foundation::IntToStr(height));
    whiteboard.Showing(width, height);
  };
  observer.watching = [this] { status_("watching"); };
  // "input events N" at every power of ten; several may pass between two updates, and the
  // largest one reached is reported.
  observer.input = [this, reported = std::uint64_t{0}](std::uint64_t events) mutable {
    std::uint64_t milestone = 0;
    for (std::uint64_t m = reported == 0 ? 1 : reported * 10; m <= events; m *= 10) milestone = m;
    if (milestone == 0) return;
    reported = milestone;
    status_("input events " + foundation::IntToStr(static_cast<std::int64_t>(milestone)));
  };
  observer.log = log;
  // The callbacks capture this; screen_ is declared after status_, so it is destroyed first and
  // never calls into a destroyed status_.
  screen_ = std::make_unique<session::screen::SessionScreen>(
      clock, std::move(post), std::move(devices), std::move(observer));
  screen_->SetControlGranted(grant_control);
}

ParticipantScreen::~ParticipantScreen() = default;

}  // namespace kx::participant

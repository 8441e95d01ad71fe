#pragma once
// ConsultantScreen: the consultant's screen sharing behind the session's screen seam. Watching
// goes to the viewer window; showing shares this program's own X display and replays the
// participant's input into it through XTest while the consultant grants remote control (the
// session's grant, read before each update); without the grant the participant's held left
// button shows pointing arrows on the display. Without a display only watching works.
// Main thread only; the clock and the reactor must outlive the object.

#include <functional>
#include <memory>

#include "platform/reactor.h"
#include "screen/capture/screen_source.h"
#include "screen/control/input_injector.h"
#include "screen/control/input_replayer.h"
#include "screen/control/qt/qt_arrow_display.h"
#include "session/screen/session_screen.h"
#include "session/sitzung/screen_seam.h"
#include "viewer_window.h"

namespace kx::app {

class ConsultantScreen final : public session::sitzung::ScreenSeam {
 public:
  ConsultantScreen(platform::Reactor& reactor, const platform::MonotonicClock& clock,
                   const QString& title, const screen::control::ReplaySettings& replay,
                   ViewerWindow::LogSink log);
  ~ConsultantScreen() override;

  // Where the session's remote-control grant is read; until set, control is not granted.
  void SetGrantQuery(std::function<bool()> granted) { granted_ = std::move(granted); }

  void SetLine(const session::sitzung::LineMeasurement& line) override;
  void SetInputNotice(std::function<void()> notice) override {
    window_.SetInputNotice(std::move(notice));
  }
  void SetAgreedBuild(std::int32_t build) override { screen_->SetAgreedBuild(build); }
  std::size_t ScreenBasis() const override { return screen_->ScreenBasis(); }
  void StartShower() override { screen_->StartShower(); }
  std::vector<std::uint8_t> FirstUpdate(std::size_t budget) override;
  std::vector<std::uint8_t> NextUpdate(std::span<const std::uint8_t> watcher_data,
                                       std::size_t budget) override;
  void RestartCapture() override { screen_->RestartCapture(); }
  void SetShowerOption(std::uint32_t value) override { screen_->SetShowerOption(value); }
  void StopShower() override { screen_->StopShower(); }
  void StartViewer() override { screen_->StartViewer(); }
  std::vector<std::uint8_t> FirstViewerAnswer() override { return screen_->FirstViewerAnswer(); }
  std::vector<std::uint8_t> ConsumeUpdate(std::span<const std::uint8_t> update) override {
    return screen_->ConsumeUpdate(update);
  }
  void StopViewer() override { screen_->StopViewer(); }
  void SendFullPicture() override { screen_->RestartCapture(); }
  void StopRemoteInput() override { screen_->SetControlGranted(false); }

 private:
  void ReadGrant();

  std::function<bool()> granted_;
  std::unique_ptr<screen::ScreenSource> source_;
  std::unique_ptr<screen::control::InputInjector> injector_;
  std::unique_ptr<screen::control::QtArrowDisplay> arrows_;
  ViewerWindow window_;
  std::unique_ptr<session::screen::SessionScreen> screen_;  // last: stopped first
};

}  // namespace kx::app

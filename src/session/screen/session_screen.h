#pragma once
// SessionScreen: screen sharing and remote control for whichever role the session gives this
// side. It is both sides the peer engine and the session talk to (ScreenShower, ScreenViewer),
// and it is given what it works with (Devices): a screen source, an input injector, where
// pointing arrows go, and the view of the peer's screen. The program passes its X11 and Qt
// devices, the participant its own, tests fakes.
//
// Showing: a tShowWorker captures the source on its own thread and hands out one update at a
// time for each record of the watcher; the watcher's input events (a payload that does not
// decode is logged and dropped) are replayed on that capture thread through an InputReplayer
// over the injector, as far as the grant allows: without it keys and clicks are dropped (a held
// left button only points). Losing the grant releases whatever the watcher still held at the
// next update cycle.
// Watching: every update goes to the ScreenView; the answer carries the input its WatcherInput
// queued since.
//
// Threads. Every member runs on the session's (main) thread, except the input replay, which runs
// on the capture thread and reports to the main thread only through atomics read at the next
// update. `post` is handed to the tShowWorker. The clock must outlive this object.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "screen/capture/screen_source.h"
#include "screen/capture/show_worker.h"
#include "screen/control/arrow_display.h"
#include "screen/control/input_injector.h"
#include "screen/control/input_replayer.h"
#include "session/connection/screen_shower.h"
#include "session/connection/screen_viewer.h"
#include "session/screen/screen_view.h"
#include "session/screen/whiteboard_input.h"

namespace kx::session::screen {

class SessionScreen final : public connection::ScreenShower, public connection::ScreenViewer {
 public:
  // Each is owned here and each may be null: without a source nothing is shown, without an
  // injector nothing is replayed, without arrows pointing shows nothing, and without a view
  // updates are dropped and the answers carry no input. The whiteboard is borrowed and must
  // outlive this object; with one, the watcher's input is replayed also without an injector,
  // so it can draw on a generated screen.
  struct Devices {
    std::unique_ptr<kx::screen::ScreenSource> source{};
    std::unique_ptr<kx::screen::control::InputInjector> injector{};
    std::unique_ptr<kx::screen::control::ArrowDisplay> arrows{};
    std::unique_ptr<ScreenView> view{};
    WhiteboardInput* whiteboard = nullptr;
  };
  struct Observer {
    std::function<void(int width, int height)> showing;  // the shared screen's size, when known
    std::function<void()> watching;                      // the viewer started
    std::function<void(std::uint64_t events)> input;     // input events replayed so far
    std::function<void(std::string_view line)> log;      // diagnostics
  };

  SessionScreen(const platform::MonotonicClock& clock, kx::screen::tShowWorker::Poster post,
                Devices devices, Observer observer);
  ~SessionScreen() override;

  // The user's settings for replaying input (security key, shortcut translations, local-move
  // quiet time, pause); takes effect at the next StartShower.
  void SetReplaySettings(const kx::screen::control::ReplaySettings& settings) {
    replay_settings_ = settings;
  }
  // Where the grant is read before every update, for an owner whose grant changes without
  // telling (the session's also depends on its open question); without one, only
  // SetControlGranted decides.
  void SetGrantQuery(std::function<bool()> granted) { grant_query_ = std::move(granted); }
  bool ControlGranted() const { return granted_; }
  bool Showing() const { return worker_ != nullptr; }
  bool Watching() const { return watching_; }
  // Waits until the capture thread has finished its cycle, and with it the replay of the input
  // handed to it; true at once while not showing. False when `limit` passed first.
  bool WaitCaptureIdle(std::chrono::milliseconds limit) {
    return worker_ == nullptr || worker_->WaitIdle(limit);
  }

  // The line as measured, which sets the update size basis and whether updates are compressed;
  // until it is given, 20,000 bytes, compressed.
  void SetLine(const kx::screen::PacingInput& line) override {
    pacing_ = kx::screen::ComputePacing(line);
  }
  // Any thread.
  void SetControlGranted(bool granted) override { granted_ = granted; }
  std::size_t ScreenBasis() const override { return pacing_.budget; }
  void StartShower(std::int32_t agreed_build) override;
  std::vector<std::uint8_t> FirstUpdate(std::size_t budget) override;
  std::vector<std::uint8_t> NextUpdate(std::span<const std::uint8_t> watcher_data,
                                       std::size_t budget) override;
  void RestartCapture() override;
  void SetShowerOption(std::uint32_t value) override;
  void StopShower() override;

  void StartViewer(std::int32_t agreed_build) override;
  std::vector<std::uint8_t> FirstViewerAnswer() override;
  std::vector<std::uint8_t> ConsumeUpdate(std::span<const std::uint8_t> update) override;
  void StopViewer() override;
  void SetInputNotice(std::function<void()> notice) override;

 private:
  class Replay;

  std::vector<std::uint8_t> Chunk(std::span<const std::uint8_t> watcher_data, std::size_t budget);
  void ReadGrant();
  void ReportProgress();
  void Log(std::string_view line) const;

  const platform::MonotonicClock& clock_;
  kx::screen::tShowWorker::Poster post_;
  Devices devices_;  // before the worker and the replay, which use them
  kx::screen::control::ReplaySettings replay_settings_;
  Observer observer_;
  std::function<bool()> grant_query_;

  std::atomic<bool> granted_{false};
  std::atomic<std::uint64_t> replayed_{0};
  std::uint64_t reported_events_ = 0;
  int reported_width_ = 0;
  int reported_height_ = 0;
  kx::screen::Pacing pacing_{20000, true};
  std::vector<std::uint32_t> events_;  // the watcher's input events of the current record
  bool watching_ = false;
  std::unique_ptr<Replay> replay_;
  std::unique_ptr<kx::screen::tShowWorker> worker_;  // after replay_: stopped first
};

}  // namespace kx::session::screen

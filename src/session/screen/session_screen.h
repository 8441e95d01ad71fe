#pragma once
// SessionScreen: screen sharing and remote control behind the peer engine's screen seam, for
// whichever role the session gives this side.
//
// Showing: a ShowWorker captures `source` on its own thread and hands out one update at a time
// for each record of the watcher; the watcher's input events (a payload that does not decode is
// logged and dropped) are replayed on that capture thread through an InputReplayer over
// `injector`, as far as the grant allows: without it keys and clicks are dropped (a held left
// button only points). Losing the grant releases whatever the watcher still held at the next
// update cycle.
// Watching: every update goes to the ScreenView; the answer carries the input its WatcherInput
// queued since.
//
// Threads. Every member runs on the session's (main) thread, except the input replay, which runs
// on the capture thread and reports to the main thread only through atomics read at the next
// update. `post` is handed to the ShowWorker. Borrowed objects must outlive this one; a null
// source shows nothing, a null injector replays nothing, a null view answers without input.

#include <atomic>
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
#include "session/connection/screen_functions.h"
#include "session/screen/screen_view.h"

namespace kx::session::screen {

class SessionScreen final : public connection::ScreenFunctions {
 public:
  struct Observer {
    std::function<void(int width, int height)> showing;  // the shared screen's size, when known
    std::function<void()> watching;                      // the viewer started
    std::function<void(std::uint64_t events)> input;     // input events replayed so far
    std::function<void(std::string_view line)> log;      // diagnostics
  };

  SessionScreen(const platform::MonotonicClock& clock, kx::screen::ShowWorker::Poster post,
                kx::screen::ScreenSource* source, kx::screen::control::InputInjector* injector,
                ScreenView* view, Observer observer);
  ~SessionScreen() override;

  // Where the pointing arrows go while the watcher points without control (borrowed, may be
  // null); takes effect at the next StartShower.
  void SetArrowDisplay(kx::screen::control::ArrowDisplay* arrows) { arrows_ = arrows; }
  // The user's settings for replaying input (security key, shortcut translations, local-move
  // quiet time, pause); takes effect at the next StartShower.
  void SetReplaySettings(const kx::screen::control::ReplaySettings& settings) {
    replay_settings_ = settings;
  }
  // The line as measured, which sets the update size basis and whether updates are compressed;
  // until it is given, 20,000 bytes, compressed.
  void SetLine(const kx::screen::PacingInput& line) { pacing_ = kx::screen::ComputePacing(line); }
  // Whether the watcher may control this side's desktop; any thread.
  void SetControlGranted(bool granted) { granted_ = granted; }
  bool ControlGranted() const { return granted_; }
  bool Showing() const { return worker_ != nullptr; }
  bool Watching() const { return watching_; }

  void SetAgreedBuild(std::int32_t build) override { agreed_build_ = build; }
  std::size_t ScreenBasis() const override { return pacing_.budget; }
  void StartShower() override;
  std::vector<std::uint8_t> FirstUpdate(std::size_t budget) override;
  std::vector<std::uint8_t> NextUpdate(std::span<const std::uint8_t> watcher_data,
                                       std::size_t budget) override;
  void RestartCapture() override;
  void SetShowerOption(std::uint32_t value) override;
  void StopShower() override;

  void StartViewer() override;
  std::vector<std::uint8_t> FirstViewerAnswer() override;
  std::vector<std::uint8_t> ConsumeUpdate(std::span<const std::uint8_t> update) override;
  void StopViewer() override;

 private:
  class Replay;

  std::vector<std::uint8_t> Chunk(std::span<const std::uint8_t> watcher_data, std::size_t budget);
  void ReportProgress();
  void Log(std::string_view line) const;

  const platform::MonotonicClock& clock_;
  kx::screen::ShowWorker::Poster post_;
  kx::screen::ScreenSource* source_;
  kx::screen::control::InputInjector* injector_;
  kx::screen::control::ArrowDisplay* arrows_ = nullptr;
  kx::screen::control::ReplaySettings replay_settings_;
  ScreenView* view_;
  Observer observer_;

  std::atomic<bool> granted_{false};
  std::atomic<std::uint64_t> replayed_{0};
  std::uint64_t reported_events_ = 0;
  int reported_width_ = 0;
  int reported_height_ = 0;
  std::int32_t agreed_build_ = 0;
  kx::screen::Pacing pacing_{20000, true};
  std::vector<std::uint32_t> events_;  // the watcher's input events of the current record
  bool watching_ = false;
  std::unique_ptr<Replay> replay_;
  std::unique_ptr<kx::screen::ShowWorker> worker_;  // after replay_: stopped first
};

}  // namespace kx::session::screen

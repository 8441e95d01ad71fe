#pragma once
// ScreenView: where the watching side's screen updates go and where its input comes from. The
// program's viewer window (src/ui) implements it over its paint box; HeadlessScreenView decodes
// without drawing. SessionScreen feeds it every update of the peer's screen and sends the input
// that WatcherInput queued since the last update as the answer. Main thread only.

#include <cstdint>
#include <functional>
#include <span>

#include "screen/codec/basic_watcher.h"
#include "screen/codec/row_encoder.h"
#include "screen/control/watcher_input.h"

namespace kx::session::screen {

class ScreenView {
 public:
  virtual ~ScreenView() = default;
  // Watching starts (again): forget the decoded history; `form` is the peer's fine literal form.
  virtual void StartWatching(kx::screen::FineLiteralForm form) = 0;
  // Applies one update from the peer; the error of a bad one (the picture keeps what came
  // before it).
  virtual kx::screen::UpdateError ProcessUpdate(std::span<const std::uint8_t> update) = 0;
  // The local input meant for the peer.
  virtual kx::screen::control::WatcherInput& Input() = 0;
  // Watching ended.
  virtual void StopWatching() {}
  // Whom to tell whenever local input is queued for the peer; a view that takes no local input
  // (a headless one) never tells.
  virtual void SetInputNotice(std::function<void()> /*notice*/) {}
};

}  // namespace kx::session::screen

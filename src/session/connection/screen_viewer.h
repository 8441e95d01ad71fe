#pragma once
// ScreenViewer: what the peer exchange and the session need of this side while it watches the
// peer's screen. The peer exchange hands it every update and sends its answer, the input queued
// since; the session asks to hear of input as soon as it is queued. Every method has an empty
// default, which is what runs without screen sharing: updates are dropped, answers are empty.
// Main thread only; spans are valid only during the call.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kx::session::connection {

class ScreenViewer {
 public:
  virtual ~ScreenViewer() = default;

  // Watching starts (a running shower was stopped first; the view options stay);
  // `agreed_build` is the smaller of the two programs' builds, 0 before the hello.
  virtual void StartViewer(std::int32_t /*agreed_build*/) {}
  virtual std::vector<std::uint8_t> FirstViewerAnswer() { return {}; }
  // Applies one update of the peer's screen and returns the answer.
  virtual std::vector<std::uint8_t> ConsumeUpdate(std::span<const std::uint8_t> /*update*/) {
    return {};
  }
  virtual void StopViewer() {}

  // Whom to tell when local input waits to go to the peer (a key, a click or a move was
  // queued); an empty function tells nobody.
  virtual void SetInputNotice(std::function<void()> /*notice*/) {}
};

}  // namespace kx::session::connection

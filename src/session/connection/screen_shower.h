#pragma once
// ScreenShower: what the peer exchange and the session need of this side while it shows its
// screen. The peer exchange starts and stops it and trades each of the watcher's answers for the
// next update; the session passes on the measured line and the remote-control grant. Every
// method has an empty default, which is what runs without screen sharing: no update, no input,
// nothing blocked. Main thread only; spans are valid only during the call.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "screen/capture/update_pacing.h"

namespace kx::session::connection {

class ScreenShower {
 public:
  virtual ~ScreenShower() = default;

  // The update size basis the shower works with; file channel budgets are derived from it.
  virtual std::size_t ScreenBasis() const { return 20000; }

  // Showing starts (a running viewer was stopped first); `agreed_build` is the smaller of the
  // two programs' builds, 0 before the hello.
  virtual void StartShower(std::int32_t /*agreed_build*/) {}
  virtual std::vector<std::uint8_t> FirstUpdate(std::size_t /*budget*/) { return {}; }
  // The next update, for the watcher's answer (its input events).
  virtual std::vector<std::uint8_t> NextUpdate(std::span<const std::uint8_t> /*watcher_data*/,
                                               std::size_t /*budget*/) {
    return {};
  }
  // The next update carries the whole picture again.
  virtual void RestartCapture() {}
  virtual void SetShowerOption(std::uint32_t /*value*/) {}
  virtual void StopShower() {}

  // The line after every cycle; updates are sized and compressed by it.
  virtual void SetLine(const kx::screen::PacingInput& /*line*/) {}
  // Whether the watcher may control this side's desktop; false stops remote input at once.
  virtual void SetControlGranted(bool /*granted*/) {}
  // Applies the own input blocking (the shower's capture thread does it).
  virtual void SetInputBlocking(bool /*blocked*/, bool /*second*/) {}
};

}  // namespace kx::session::connection

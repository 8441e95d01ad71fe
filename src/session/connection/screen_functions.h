#pragma once
// What the peer exchange needs of screen sharing: the shower (this side shows) and the viewer
// (this side watches). The connection decides when a side starts and which record answers; the
// screen module produces and consumes the payloads. Every method has an empty default, which is
// what runs until the screen module is connected: no update, no input, nothing blocked.
// Main thread only; spans are valid only during the call.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kx::session::connection {

enum class ScreenRole { kNone, kShower, kWatcher };

class ScreenFunctions {
 public:
  virtual ~ScreenFunctions() = default;

  // The smaller of the two programs' builds, known after the hello.
  virtual void SetAgreedBuild(std::int32_t /*build*/) {}

  // The update size basis the shower works with; file channel budgets are derived from it.
  virtual std::size_t ScreenBasis() const { return 20000; }

  // Shower: start (a running viewer was stopped first), first update, next update for the
  // watcher's data, restart of the capture, an option value, stop.
  virtual void StartShower() {}
  virtual std::vector<std::uint8_t> FirstUpdate(std::size_t /*budget*/) { return {}; }
  virtual std::vector<std::uint8_t> NextUpdate(std::span<const std::uint8_t> /*watcher_data*/,
                                               std::size_t /*budget*/) {
    return {};
  }
  virtual void RestartCapture() {}
  virtual void SetShowerOption(std::uint32_t /*value*/) {}
  virtual void StopShower() {}

  // Viewer: start (keeping the view options), its first answer, its answer to an update, stop.
  virtual void StartViewer() {}
  virtual std::vector<std::uint8_t> FirstViewerAnswer() { return {}; }
  virtual std::vector<std::uint8_t> ConsumeUpdate(std::span<const std::uint8_t> /*update*/) {
    return {};
  }
  virtual void StopViewer() {}

  // Applies the own input blocking (the shower's capture thread does it).
  virtual void SetInputBlocking(bool /*blocked*/, bool /*second*/) {}
};

}  // namespace kx::session::connection

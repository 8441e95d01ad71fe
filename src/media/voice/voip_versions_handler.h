#pragma once
// Which format this side captures with, from the agreed version of the voice module ("VoipEF")
// and, while the format may adapt, from the line's throughput.
//
//   version 1 or lower: fixed format 1 (GSM at 8000 Hz); version 2: fixed 33 (GSM at 22050 Hz);
//   version 3: adaptive, starting at 33.
// While adaptive (AdaptVoiceFormat, after every cycle while capture is open): above 25,000
// bytes per second, more than 10 s after the last change, 1 becomes 33; below 15,000 bytes per
// second, more than 3 s after the last change, 33 becomes 1. The time of every change, by
// version or by the line, is remembered from the given clock.
//
// Pure state; main thread only.

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace kx::media::voice {

class TVoipVersionsHandler {
 public:
  static constexpr double kFastLine = 25000;
  static constexpr double kSlowLine = 15000;
  static constexpr std::int64_t kGuardBeforeWideMs = 10000;
  static constexpr std::int64_t kGuardBeforeNarrowMs = 3000;

  explicit TVoipVersionsHandler(const platform::MonotonicClock& clock);

  // The agreed version changed: returns the format capture and playback now use.
  std::uint8_t VersionChanged(std::int32_t version);

  // The line's estimated throughput in bytes per second: the new capture format when it
  // switches, which the caller sends to the peer and reopens capture with.
  std::optional<std::uint8_t> AdaptVoiceFormat(double throughput);

  std::uint8_t Format() const { return format_; }
  bool Adaptive() const { return adaptive_; }

 private:
  const platform::MonotonicClock& clock_;
  std::uint8_t format_;
  bool adaptive_ = false;
  std::int64_t last_change_ms_;
};

}  // namespace kx::media::voice

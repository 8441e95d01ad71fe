/*
 * Keeps the capture format and the time it last changed. VersionChanged sets both from the agreed
 * version. AdaptVoiceFormat, while adaptive, switches between the two formats on throughput, and
 * every switch restarts the guard time.
 */
#include "media/voice/voip_versions_handler.h"

#include "media/voice/voice_format.h"

namespace kx::media::voice {

TVoipVersionsHandler::TVoipVersionsHandler(const platform::MonotonicClock& clock)
    : clock_(clock), format_(kVoiceFormatNarrow), last_change_ms_(clock.MonotonicMs()) {}

std::uint8_t TVoipVersionsHandler::VersionChanged(std::int32_t version) {
  adaptive_ = version >= 3;
  format_ = version <= 1 ? kVoiceFormatNarrow : kVoiceFormatWide;
  last_change_ms_ = clock_.MonotonicMs();
  return format_;
}

std::optional<std::uint8_t> TVoipVersionsHandler::AdaptVoiceFormat(double throughput) {
  if (!adaptive_) return std::nullopt;
  const std::int64_t since = clock_.MonotonicMs() - last_change_ms_;
  std::optional<std::uint8_t> next;
  // Example: with format 1, 30,000 bytes per second 12 s after the last change gives 33; the same
  // rate only 5 s after the last change gives nothing.
  if (throughput > kFastLine && since > kGuardBeforeWideMs && format_ < kVoiceFormatWide) {
    next = kVoiceFormatWide;
  } else if (throughput < kSlowLine && since > kGuardBeforeNarrowMs &&
             format_ > kVoiceFormatNarrow) {
    next = kVoiceFormatNarrow;
  }
  if (next) {
    format_ = *next;
    // Restarting the clock here means a switch back must wait its own guard: 3 s to go narrow, 10
    // s to go wide.
    last_change_ms_ = clock_.MonotonicMs();
  }
  return next;
}

}  // namespace kx::media::voice

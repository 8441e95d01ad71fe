/*
 * Paces a device without a clock by sleeping until a due time that each call moves on by the
 * duration of its samples.
 */
#include "media/voice/real_time_pace.h"

#include <thread>

namespace kx::media::voice {

void RealTimePace::Start(std::uint32_t sample_rate) {
  rate_ = sample_rate == 0 ? 8000 : sample_rate;
  due_ = std::chrono::steady_clock::now();
}

void RealTimePace::Wait(std::size_t samples) {
  const auto now = std::chrono::steady_clock::now();
  if (due_ < now) due_ = now;
  // For example, 160 samples at 8000 Hz add 20000 µs.
  due_ += std::chrono::microseconds(static_cast<std::int64_t>(samples) * 1'000'000 / rate_);
  std::this_thread::sleep_until(due_);
}

}  // namespace kx::media::voice

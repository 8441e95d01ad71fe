#pragma once
// Holds a file device to the pace of a sound card: each call waits until the samples handed
// over so far would have played at the rate. After an idle stretch the pace starts afresh
// rather than catching up in a rush.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace kx::media::voice {

class RealTimePace {
 public:
  void Start(std::uint32_t sample_rate);
  // Waits for the moment `samples` more samples are due.
  void Wait(std::size_t samples);

 private:
  std::uint32_t rate_ = 8000;
  std::chrono::steady_clock::time_point due_;
};

}  // namespace kx::media::voice

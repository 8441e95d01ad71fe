#include "media/voice/jitter_buffer.h"

#include <algorithm>

#include "media/voice/round_half_even.h"
#include "media/voice/voice_format.h"

namespace kx::media::voice {

namespace {

// Excesses below this are not worth a gap in the sound.
constexpr std::size_t kSmallestDrop = 5;

}  // namespace

std::size_t PlaybackLatencyBlocks(std::int64_t vlat_ms, std::uint32_t avg_bytes_per_sec) {
  if (vlat_ms <= 0) return 0;
  // A latency beyond the ring is as good as a full ring; the bound also keeps the product small.
  const std::int64_t ms = std::min<std::int64_t>(vlat_ms, 100'000'000);
  const std::int64_t blocks =
      RoundHalfEven(ms * avg_bytes_per_sec, 1000 * std::int64_t{kGsmBlockBytes});
  return static_cast<std::size_t>(std::min<std::int64_t>(blocks, kMaxQueuedBlocks));
}

JitterBuffer::JitterBuffer(std::size_t latency_blocks)
    : latency_(std::min(latency_blocks, kMaxQueuedBlocks)) {}

std::size_t JitterBuffer::Percentile95() const {
  const std::uint64_t wanted =
      static_cast<std::uint64_t>(RoundHalfEven(static_cast<std::int64_t>(total_) * 19, 20));
  std::uint64_t sum = 0;
  for (std::size_t k = 0; k < kBurstHistogramSize; ++k) {
    if (sum >= wanted) return k;
    sum += histogram_[k];
  }
  return kBurstHistogramSize;
}

BurstDecision JitterBuffer::TakeBurst(std::size_t n, std::size_t queued) {
  if (n < kBurstHistogramSize) {
    ++histogram_[n];
    ++total_;
  }
  const std::size_t p95 = Percentile95();
  const std::size_t c =
      static_cast<std::size_t>(RoundHalfEven(static_cast<std::int64_t>(p95) * 13, 10));
  BurstDecision decision;
  if (c - p95 < latency_) {
    decision.target = p95 + latency_;
    decision.start_threshold = latency_;
  } else {
    decision.target = c;
    decision.start_threshold = c - p95;
  }
  decision.target = std::min(decision.target, kMaxQueuedBlocks);
  // Playing starts once more than the threshold wait; the ring never holds more than 255, so a
  // threshold of 255 would never start it.
  decision.start_threshold = std::min(decision.start_threshold, kMaxQueuedBlocks - 1);
  const std::size_t total = n + std::min(queued, kMaxQueuedBlocks);
  std::size_t excess = total > decision.target ? total - decision.target : 0;
  if (excess < kSmallestDrop) excess = 0;
  if (total > kMaxQueuedBlocks) excess = std::max(excess, total - kMaxQueuedBlocks);
  decision.skip = std::min(excess, n);
  decision.keep = n - decision.skip;
  return decision;
}

}  // namespace kx::media::voice

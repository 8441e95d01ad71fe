#pragma once
// The decisions of the playback side on each burst of received blocks: how many to keep and
// when to start playing. The buffer learns how large bursts are (a histogram of the last sizes
// below 300), aims to hold the 95th percentile plus a margin, and drops the oldest blocks of a
// burst when the queue would grow beyond that aim.
//
// For a burst of n blocks with `queued` blocks waiting to be played:
//   p95    = the smallest k with histogram[0] + ... + histogram[k-1] >= round(total x 0.95)
//   c      = round(p95 x 1.3)
//   target = p95 + L and start threshold L when c - p95 < L; else c and c - p95 (target <= 255)
//   excess = n + queued - target, counted only from 5 on; the first `excess` blocks are dropped,
//            the whole burst when excess >= n.
// L is the latency in blocks (PlaybackLatencyBlocks). The start threshold is at most 254, since
// the ring never holds more than 255 blocks. The ring holds 255 blocks at most, so a
// burst never keeps more than the ring has room for, whatever the excess rule says. Rounding
// is to the nearest, halves to the even neighbour.
//
// Pure state, no clock and no device; the playback feature calls it on the main thread.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx::media::voice {

inline constexpr std::size_t kBurstHistogramSize = 300;
inline constexpr std::size_t kRingSlots = 256;
inline constexpr std::size_t kMaxQueuedBlocks = kRingSlots - 1;

// L: vlat (ms) x average bytes per second / 1000 / 65, rounded, within 0..255.
std::size_t PlaybackLatencyBlocks(std::int64_t vlat_ms, std::uint32_t avg_bytes_per_sec);

struct BurstDecision {
  std::size_t skip = 0;             // the oldest blocks of the burst that are dropped
  std::size_t keep = 0;             // the blocks after them that are queued
  std::size_t target = 0;           // the queue length aimed at
  std::size_t start_threshold = 0;  // play once more than this many blocks are unsubmitted
};

class JitterBuffer {
 public:
  explicit JitterBuffer(std::size_t latency_blocks);

  // Counts the burst, then decides. queued: blocks written but not yet played (< 256).
  BurstDecision TakeBurst(std::size_t n, std::size_t queued);

  std::size_t LatencyBlocks() const { return latency_; }
  // The percentile as it stands (0 before any burst below 300).
  std::size_t Percentile95() const;

 private:
  std::size_t latency_;
  std::array<std::uint32_t, kBurstHistogramSize> histogram_{};
  std::uint64_t total_ = 0;
};

}  // namespace kx::media::voice

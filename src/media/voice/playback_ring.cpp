/*
 * A ring of 256 received blocks with three uint8_t indices that wrap together. write_ advances as
 * blocks arrive, submitted_ as Submit hands them on, and played_ as MarkPlayed counts them done.
 * Each index is stored with release and loaded by the other side with acquire, so a slot is
 * complete before its index reaches the reader.
 */
#include "media/voice/playback_ring.h"

#include <algorithm>

namespace kx::media::voice {

void PlaybackRing::Write(std::span<const std::uint8_t, kGsmBlockBytes> block) {
  const std::uint8_t write = write_.load(std::memory_order_relaxed);
  std::copy(block.begin(), block.end(), slots_[write].begin());
  write_.store(static_cast<std::uint8_t>(write + 1), std::memory_order_release);
}

// The uint8_t cast does the wrap: write_ 3 and played_ 250 give 9 queued.
std::size_t PlaybackRing::Queued() const {
  return static_cast<std::uint8_t>(write_.load(std::memory_order_relaxed) -
                                   played_.load(std::memory_order_acquire));
}

std::size_t PlaybackRing::Unsubmitted() const {
  return static_cast<std::uint8_t>(write_.load(std::memory_order_relaxed) -
                                   submitted_.load(std::memory_order_acquire));
}

std::optional<GsmBlock> PlaybackRing::Submit() {
  const std::uint8_t submitted = submitted_.load(std::memory_order_relaxed);
  if (submitted == write_.load(std::memory_order_acquire)) return std::nullopt;
  GsmBlock block = slots_[submitted];
  submitted_.store(static_cast<std::uint8_t>(submitted + 1), std::memory_order_release);
  return block;
}

void PlaybackRing::MarkPlayed() {
  const std::uint8_t played = played_.load(std::memory_order_relaxed);
  played_.store(static_cast<std::uint8_t>(played + 1), std::memory_order_release);
}

}  // namespace kx::media::voice

/*
 * A single-producer, single-consumer ring of encoded blocks: Put advances write_ and Take advances
 * send_. Both indices are uint8_t and wrap at 256 by themselves.
 */
#include "media/voice/capture_ring.h"

namespace kx::media::voice {

bool CaptureRing::Put(const GsmBlock& block) {
  const std::uint8_t write = write_.load(std::memory_order_relaxed);
  // One slot always stays empty, so write + 1 == send means full; e.g. write 254 and send 255.
  if (static_cast<std::uint8_t>(write + 1) == send_.load(std::memory_order_acquire)) return false;
  slots_[write] = block;
  write_.store(static_cast<std::uint8_t>(write + 1), std::memory_order_release);
  return true;
}

std::optional<GsmBlock> CaptureRing::Take() {
  const std::uint8_t send = send_.load(std::memory_order_relaxed);
  if (send == write_.load(std::memory_order_acquire)) return std::nullopt;
  GsmBlock block = slots_[send];
  send_.store(static_cast<std::uint8_t>(send + 1), std::memory_order_release);
  return block;
}

void CaptureRing::DropWaiting() {
  // Moves send_ up to write_, which leaves the ring empty.
  send_.store(write_.load(std::memory_order_acquire), std::memory_order_release);
}

}  // namespace kx::media::voice

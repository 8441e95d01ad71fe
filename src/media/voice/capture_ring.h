#pragma once
// The 256 slots between the capture thread and the main thread. The capture thread puts each
// encoded block at the write index; the main thread takes the blocks from the send index on
// and sends them. Each index has one writer and is atomic; a slot is written before the index
// that hands it over is released, and read before the index that returns it is released.
// 255 blocks fill the ring (a full ring would look empty); the capture thread drops a block
// that finds no room, which happens only while nothing sends (transmission off).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "media/voice/gsm_block_encoder.h"
#include "media/voice/jitter_buffer.h"

namespace kx::media::voice {

class CaptureRing {
 public:
  // Capture thread. False when the ring is full and the block was dropped.
  bool Put(const GsmBlock& block);
  // Main thread: the oldest block not yet taken.
  std::optional<GsmBlock> Take();
  // Main thread: forgets every block waiting (transmission was switched on after a pause).
  void DropWaiting();

 private:
  std::array<GsmBlock, kRingSlots> slots_{};
  std::atomic<std::uint8_t> write_{0};  // capture thread
  std::atomic<std::uint8_t> send_{0};   // main thread
};

}  // namespace kx::media::voice

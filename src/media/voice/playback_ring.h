#pragma once
// The 256 slots between the main thread, which queues received blocks, and the play thread,
// which hands them to the device. Three indexes, each with one writer, all atomic and counted
// modulo 256:
//   write      main thread: the next slot to fill;
//   submitted  play thread: the next slot to hand to the device;
//   played     play thread: advanced when the device has taken a block.
// A slot is filled before `write` releases it and is not filled again before `played` has
// passed it, which the jitter buffer ensures by never queueing more than 255 blocks.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "media/voice/gsm_block_encoder.h"
#include "media/voice/jitter_buffer.h"

namespace kx::media::voice {

class PlaybackRing {
 public:
  // Main thread.
  void Write(std::span<const std::uint8_t, kGsmBlockBytes> block);
  // Main thread: blocks written and not yet played.
  std::size_t Queued() const;
  // Main thread: blocks written and not yet submitted.
  std::size_t Unsubmitted() const;

  // Play thread: the next written block to submit, which advances `submitted`.
  std::optional<GsmBlock> Submit();
  // Play thread: the device has taken one more block.
  void MarkPlayed();

 private:
  std::array<GsmBlock, kRingSlots> slots_{};
  std::atomic<std::uint8_t> write_{0};
  std::atomic<std::uint8_t> submitted_{0};
  std::atomic<std::uint8_t> played_{0};
};

}  // namespace kx::media::voice

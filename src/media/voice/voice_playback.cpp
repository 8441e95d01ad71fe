/*
 * Runs the playback direction's play thread around the sink. The main thread writes kept blocks
 * into the ring and sets signalled_. The play thread drains the ring into the sink. signalled_ and
 * stop_ are shared under mutex_, and failed_ is atomic so TakeFailure can read it from the main
 * thread.
 */
#include "media/voice/voice_playback.h"

#include "media/voice/gsm_block_decoder.h"
#include "media/voice/voice_format.h"

namespace kx::media::voice {

std::string VoicePlayback::Open(std::uint8_t format_byte, std::int64_t vlat_ms) {
  // A reopen, for example after a format change, first joins the old thread, so ring_ and jitter_
  // are never replaced while that thread still reads them.
  Close();
  const WaveFormat format = WaveFormatOf(format_byte);
  std::string error = sink_.Open(format.samples_per_sec);
  if (!error.empty()) return error;
  ring_ = std::make_unique<PlaybackRing>();
  jitter_ =
      std::make_unique<JitterBuffer>(PlaybackLatencyBlocks(vlat_ms, format.avg_bytes_per_sec));
  {
    // Both flags are reset before the new thread starts, so a stop_ left by the previous Close
    // cannot end the new thread at once.
    std::lock_guard lock(mutex_);
    stop_ = false;
    signalled_ = false;
  }
  failed_ = false;
  thread_ = std::thread([this] { Loop(); });
  return {};
}

void VoicePlayback::Close() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  event_.notify_one();
  thread_.join();
  // The sink closes only after the join, so the play thread has stopped writing to it by then.
  sink_.Close();
}

BurstDecision VoicePlayback::TakeBurst(std::span<const VoiceBlockView> burst) {
  if (!IsOpen()) return {};
  const BurstDecision decision = jitter_->TakeBurst(burst.size(), ring_->Queued());
  // The first decision.skip blocks of the burst are dropped; only the rest are queued.
  for (VoiceBlockView block : burst.subspan(decision.skip)) ring_->Write(block);
  if (ring_->Unsubmitted() > decision.start_threshold) {
    {
      std::lock_guard lock(mutex_);
      signalled_ = true;
    }
    event_.notify_one();
  }
  return decision;
}

void VoicePlayback::Loop() {
  GsmBlockDecoder decoder;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // The predicate covers spurious wakeups and also a notify that arrived before the thread
      // began to wait.
      event_.wait(lock, [this] { return signalled_ || stop_; });
      if (stop_) return;
      signalled_ = false;
    }
    while (std::optional<GsmBlock> block = ring_->Submit()) {
      const GsmSamples samples = decoder.Decode(*block);
      const bool written = sink_.Write(samples);
      ring_->MarkPlayed();
      if (!written) {
        failed_ = true;
        return;
      }
      // stop_ is checked after each block, so Close waits for at most one block rather than for
      // the whole queue to drain.
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
  }
}

}  // namespace kx::media::voice

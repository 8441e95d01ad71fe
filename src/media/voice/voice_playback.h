#pragma once
// The playback direction: the jitter buffer's decisions on the main thread, and the play thread
// that decodes the queued blocks and hands them to the speaker (a PcmSink).
//
//   main thread:  TakeBurst -> the jitter buffer decides -> kept blocks into the ring ->
//                 the play event when more than the start threshold wait unsubmitted;
//   play thread:  waits for the play event, then submits every written block (decode, write to
//                 the sink, which blocks at the pace of the sound) until none is left, and
//                 waits again.
// Open and Close come from the main thread and start and stop the play thread; a sink that
// fails ends the thread and is reported once by TakeFailure.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "media/voice/jitter_buffer.h"
#include "media/voice/pcm_devices.h"
#include "media/voice/playback_ring.h"
#include "media/voice/voice_burst.h"

namespace kx::media::voice {

class VoicePlayback {
 public:
  explicit VoicePlayback(PcmSink& sink) : sink_(sink) {}
  ~VoicePlayback() { Close(); }
  VoicePlayback(const VoicePlayback&) = delete;
  VoicePlayback& operator=(const VoicePlayback&) = delete;

  // Opens the sink at the format's rate with empty ring and histogram, the latency from vlat.
  std::string Open(std::uint8_t format_byte, std::int64_t vlat_ms);
  void Close();
  bool IsOpen() const { return thread_.joinable(); }

  // One burst of received blocks; what the jitter buffer decided. Nothing while closed.
  BurstDecision TakeBurst(std::span<const VoiceBlockView> burst);
  bool TakeFailure() { return failed_.exchange(false) && thread_.joinable(); }

 private:
  void Loop();

  PcmSink& sink_;
  std::unique_ptr<PlaybackRing> ring_;
  std::unique_ptr<JitterBuffer> jitter_;
  std::mutex mutex_;
  std::condition_variable event_;
  bool signalled_ = false;  // under mutex_
  bool stop_ = false;       // under mutex_
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

}  // namespace kx::media::voice

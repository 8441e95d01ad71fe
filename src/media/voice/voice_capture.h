#pragma once
// The capture direction: a thread that reads the microphone (a PcmSource) in blocks of 320
// samples at the format's rate, encodes each into a GSM block and puts it into the capture
// ring, from which the main thread sends. Start and Stop come from the main thread; a device
// that fails while running ends the thread and is reported by TakeFailure on the main thread,
// since the log is the main thread's.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "media/voice/capture_ring.h"
#include "media/voice/pcm_devices.h"
#include "media/voice/t_d_sound_mixer.h"

namespace kx::media::voice {

class VoiceCapture {
 public:
  // gain, when given, is applied to the samples before they are encoded.
  explicit VoiceCapture(PcmSource& source, const TDSoundMixer* gain = nullptr)
      : source_(source), gain_(gain) {}
  ~VoiceCapture() { Stop(); }
  VoiceCapture(const VoiceCapture&) = delete;
  VoiceCapture& operator=(const VoiceCapture&) = delete;

  // Opens the device at the format's rate and starts capturing into a fresh ring. On failure
  // returns the device's reason and stays stopped.
  std::string Start(std::uint8_t format_byte);
  void Stop();
  bool Running() const { return thread_.joinable() && !failed_.load(); }

  // The next captured block, if any.
  std::optional<GsmBlock> Take() { return ring_ ? ring_->Take() : std::nullopt; }
  // Forgets the blocks captured so far.
  void DropWaiting() {
    if (ring_) ring_->DropWaiting();
  }
  // True once after the device failed while capturing.
  bool TakeFailure() { return failed_.exchange(false) && thread_.joinable(); }

 private:
  void Loop();

  PcmSource& source_;
  const TDSoundMixer* gain_;
  std::unique_ptr<CaptureRing> ring_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

}  // namespace kx::media::voice

/*
 * Start stops any running thread, opens the device, makes a new ring and runs Loop on a new
 * thread. Stop sets the flag, joins the thread and only then closes the device.
 */
#include "media/voice/voice_capture.h"

#include "media/voice/gsm_block_encoder.h"
#include "media/voice/voice_format.h"

namespace kx::media::voice {

std::string VoiceCapture::Start(std::uint8_t format_byte) {
  Stop();
  std::string error = source_.Open(WaveFormatOf(format_byte).samples_per_sec);
  if (!error.empty()) return error;
  // A new ring for each start, so blocks from an earlier run are never taken.
  ring_ = std::make_unique<CaptureRing>();
  stop_ = false;
  failed_ = false;
  thread_ = std::thread([this] { Loop(); });
  return {};
}

void VoiceCapture::Stop() {
  if (!thread_.joinable()) return;
  stop_ = true;
  thread_.join();
  source_.Close();
}

void VoiceCapture::Loop() {
  GsmBlockEncoder encoder;
  GsmSamples samples;
  while (!stop_.load()) {
    if (!source_.Read(samples)) {
      // The thread ends on its own here, but `thread_` stays joinable until Stop joins it, and
      // Running and TakeFailure both rely on that.
      failed_ = true;
      return;
    }
    if (gain_ != nullptr) gain_->Process(samples);
    // A full ring means nobody sends (transmission is off): the newest block goes.
    ring_->Put(encoder.Encode(samples));
  }
}

}  // namespace kx::media::voice

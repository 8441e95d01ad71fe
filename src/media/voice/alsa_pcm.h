#pragma once
// The sound card through ALSA: capture and playback of 16-bit mono samples on a named PCM
// ("default" unless the user chose another). ALSA converts the rate when the card lacks it.
// An overrun or underrun is recovered from and the stream goes on.

#include <alsa/asoundlib.h>

#include <memory>
#include <string>

#include "media/voice/pcm_devices.h"

namespace kx::media::voice {

struct AlsaPcmClose {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using AlsaPcmHandle = std::unique_ptr<snd_pcm_t, AlsaPcmClose>;

class AlsaPcmSource final : public PcmSource {
 public:
  explicit AlsaPcmSource(std::string device = "default") : device_(std::move(device)) {}
  std::string Open(std::uint32_t sample_rate) override;
  bool Read(std::span<std::int16_t> samples) override;
  void Close() override { pcm_.reset(); }

 private:
  std::string device_;
  AlsaPcmHandle pcm_;
};

class AlsaPcmSink final : public PcmSink {
 public:
  explicit AlsaPcmSink(std::string device = "default") : device_(std::move(device)) {}
  std::string Open(std::uint32_t sample_rate) override;
  bool Write(std::span<const std::int16_t> samples) override;
  void Close() override;

 private:
  std::string device_;
  AlsaPcmHandle pcm_;
};

}  // namespace kx::media::voice

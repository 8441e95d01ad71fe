/*
 * Applies channel 0's gain to captured samples. Each gain is read atomically, so the main thread
 * may change it while the capture thread processes a block.
 */
#include "media/voice/t_d_sound_mixer.h"

#include <algorithm>

namespace kx::media::voice {

namespace {

// Multiplies in 64 bits, divides by 10000, then saturates: a sample of 20000 with a gain of 20000
// gives 40000, clamped to 32767.
std::int64_t Scaled(std::int64_t sample, std::int64_t gain, std::int64_t low, std::int64_t high) {
  return std::clamp(sample * gain / TDSoundMixer::kUnity, low, high);
}

}  // namespace

TDSoundMixer::TDSoundMixer() {
  for (auto& gain : gains_) gain = kUnity;
}

bool TDSoundMixer::SetGain(int channel, std::int32_t value) {
  if (channel < 0 || channel >= kChannels) return false;
  gains_[static_cast<std::size_t>(channel)] = value;
  return true;
}

std::int32_t TDSoundMixer::Gain(int channel) const {
  if (channel < 0 || channel >= kChannels) return 0;
  return gains_[static_cast<std::size_t>(channel)];
}

void TDSoundMixer::Process(std::span<std::uint8_t> buffer, int channels,
                           int bits_per_sample) const {
  // The same gain is applied to every channel; `channels` is only checked for being positive.
  if (!enabled_ || channels <= 0) return;
  const std::int64_t gain = gains_[0];
  if (bits_per_sample == 8) {
    // 8-bit samples are offset binary with 128 as silence, so they are made signed before scaling
    // and shifted back afterwards.
    for (std::uint8_t& s : buffer)
      s = static_cast<std::uint8_t>(Scaled(s - 128, gain, -128, 127) + 128);
  } else if (bits_per_sample == 16) {
    // The `i + 1 < size` test skips a trailing odd byte, which holds no whole sample.
    for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
      const auto sample = static_cast<std::int16_t>(buffer[i] | (buffer[i + 1] << 8));
      const auto out = static_cast<std::uint16_t>(Scaled(sample, gain, -32768, 32767));
      buffer[i] = static_cast<std::uint8_t>(out);
      buffer[i + 1] = static_cast<std::uint8_t>(out >> 8);
    }
  }
}

void TDSoundMixer::Process(std::span<std::int16_t> samples) const {
  if (!enabled_) return;
  const std::int64_t gain = gains_[0];
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(Scaled(s, gain, -32768, 32767));
}

}  // namespace kx::media::voice

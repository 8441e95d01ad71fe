#pragma once
// The software gain of the captured sound: ten gains in hundredths of a percent (10000 leaves
// the sound as it is), of which channel 0 is applied. The input slider sets the gain on the main
// thread while the capture thread applies it, block by block; each gain is one atomic value.
// The products are 64-bit, so no gain a slider can give overflows; samples saturate.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kx::media::voice {

class TDSoundMixer {
 public:
  static constexpr int kChannels = 10;
  static constexpr std::int32_t kUnity = 10000;

  TDSoundMixer();

  // False for a channel outside 0..9.
  bool SetGain(int channel, std::int32_t value);
  // 0 outside 0..9.
  std::int32_t Gain(int channel) const;

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

  // Applies the gain of channel 0 to every whole sample of the buffer (little-endian, signed
  // for 16 bits, offset by 128 for 8 bits); other widths are left as they are. Division
  // truncates towards zero.
  void Process(std::span<std::uint8_t> buffer, int channels, int bits_per_sample) const;
  // The same for 16-bit samples in memory.
  void Process(std::span<std::int16_t> samples) const;

 private:
  std::array<std::atomic<std::int32_t>, kChannels> gains_;
  std::atomic<bool> enabled_{false};
};

}  // namespace kx::media::voice

#pragma once
// Encodes 320 samples (16-bit, mono) into one 65-byte GSM 6.10 block in its WAV form: two
// frames of 160 samples, the first in bytes 0..31 and the low nibble of byte 32, the second
// from the high nibble of byte 32 on. libgsm does the work in its WAV49 mode.
//
// One encoder per stream: libgsm keeps the state of the speech between frames. Not for sharing
// between threads.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "media/voice/voice_format.h"

namespace kx::media::voice {

using GsmBlock = std::array<std::uint8_t, kGsmBlockBytes>;
using GsmSamples = std::array<std::int16_t, kGsmBlockSamples>;

class GsmBlockEncoder {
 public:
  GsmBlockEncoder();
  ~GsmBlockEncoder();
  GsmBlockEncoder(const GsmBlockEncoder&) = delete;
  GsmBlockEncoder& operator=(const GsmBlockEncoder&) = delete;

  GsmBlock Encode(const GsmSamples& samples);

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace kx::media::voice

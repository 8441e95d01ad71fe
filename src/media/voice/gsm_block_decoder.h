#pragma once
// Decodes one 65-byte GSM 6.10 block in its WAV form (see gsm_block_encoder.h) into 320
// samples. Any 65 bytes decode to some sound: libgsm reads every bit pattern, so a peer's block
// needs no check beyond its length. One decoder per stream; not for sharing between threads.

#include <memory>
#include <span>

#include "media/voice/gsm_block_encoder.h"

namespace kx::media::voice {

class GsmBlockDecoder {
 public:
  GsmBlockDecoder();
  ~GsmBlockDecoder();
  GsmBlockDecoder(const GsmBlockDecoder&) = delete;
  GsmBlockDecoder& operator=(const GsmBlockDecoder&) = delete;

  GsmSamples Decode(std::span<const std::uint8_t, kGsmBlockBytes> block);

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace kx::media::voice

#include "media/voice/gsm_block_encoder.h"

#include "media/voice/gsm_handle.h"

namespace kx::media::voice {

struct GsmBlockEncoder::Handle {
  GsmState state = MakeWav49State();
};

GsmBlockEncoder::GsmBlockEncoder() : handle_(std::make_unique<Handle>()) {}
GsmBlockEncoder::~GsmBlockEncoder() = default;

GsmBlock GsmBlockEncoder::Encode(const GsmSamples& samples) {
  // In WAV49 mode libgsm writes 32 bytes and a nibble for the first frame and keeps that nibble
  // to start the second, which fills byte 32 on.
  std::array<gsm_signal, kGsmBlockSamples> in;
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = samples[i];
  GsmBlock block{};
  gsm_encode(handle_->state.get(), in.data(), block.data());
  gsm_encode(handle_->state.get(), in.data() + kGsmBlockSamples / 2, block.data() + 32);
  return block;
}

}  // namespace kx::media::voice

#include "media/voice/gsm_block_decoder.h"

#include <algorithm>

#include "media/voice/gsm_handle.h"

namespace kx::media::voice {

struct GsmBlockDecoder::Handle {
  GsmState state = MakeWav49State();
};

GsmBlockDecoder::GsmBlockDecoder() : handle_(std::make_unique<Handle>()) {}
GsmBlockDecoder::~GsmBlockDecoder() = default;

GsmSamples GsmBlockDecoder::Decode(std::span<const std::uint8_t, kGsmBlockBytes> block) {
  // libgsm reads the first frame from 33 bytes (keeping the high nibble of byte 32 for the
  // second) and the second from the 32 after them. It takes a writable pointer but only reads.
  std::array<gsm_byte, kGsmBlockBytes> in;
  std::copy(block.begin(), block.end(), in.begin());
  std::array<gsm_signal, kGsmBlockSamples> out{};
  gsm_decode(handle_->state.get(), in.data(), out.data());
  gsm_decode(handle_->state.get(), in.data() + 33, out.data() + kGsmBlockSamples / 2);
  GsmSamples samples;
  std::copy(out.begin(), out.end(), samples.begin());
  return samples;
}

}  // namespace kx::media::voice

// Voice records from a hostile peer: the first byte is taken as a format byte, the rest is cut
// into records by one length byte each. Every format byte must give a format whose slot holds
// whole blocks within 65 bytes, and every block of a burst must decode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "media/voice/gsm_block_decoder.h"
#include "media/voice/voice_burst.h"
#include "media/voice/voice_format.h"
#include "media/voice/wav_file.h"

using namespace kx::media::voice;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const WaveFormat format = WaveFormatOf(data[0]);
  const std::size_t buffer = BufferSize(format);
  if (buffer == 0 || buffer > kGsmBlockBytes || buffer % format.block_align != 0) std::abort();
  if (IsAcceptedVoiceFormat(data[0]) && format.format_tag != kWaveFormatGsm610) std::abort();

  std::span<const std::uint8_t> rest(data + 1, size - 1);
  std::vector<VoiceItem> items;
  while (!rest.empty()) {
    const std::size_t length = std::min<std::size_t>(rest[0], rest.size() - 1);
    items.push_back(rest.subspan(1, length));
    rest = rest.subspan(1 + length);
  }
  GsmBlockDecoder decoder;
  const VoiceBursts bursts = SplitBursts(items);
  for (const auto& burst : bursts.bursts) {
    for (VoiceBlockView block : burst) decoder.Decode(block);
  }
  // The same bytes as a wave file.
  if (const auto wav = ParseWav(std::span<const std::uint8_t>(data, size))) PcmSamples(*wav);
  return 0;
}

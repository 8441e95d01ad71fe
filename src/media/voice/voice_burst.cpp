/*
 * Groups consecutive block-sized records into bursts, closing the current burst at each record of
 * another length.
 */
#include "media/voice/voice_burst.h"

namespace kx::media::voice {

VoiceBursts SplitBursts(std::span<const VoiceItem> items) {
  VoiceBursts result;
  std::vector<VoiceBlockView> current;
  for (const VoiceItem& item : items) {
    if (item.size() != kGsmBlockBytes) {
      ++result.dropped_items;
      // For example, sizes 65, 65, 10, 65 give bursts of two blocks and one block, and one dropped
      // item.
      if (!current.empty()) result.bursts.push_back(std::move(current));
      current.clear();
      continue;
    }
    current.emplace_back(item.first<kGsmBlockBytes>());
  }
  if (!current.empty()) result.bursts.push_back(std::move(current));
  return result;
}

std::vector<std::uint8_t> VoiceFormatRecord(std::uint8_t format_byte) { return {format_byte}; }

}  // namespace kx::media::voice

#pragma once
// The voice data records (one 65-byte GSM block each) that arrive one after another in a
// cycle form a burst; the jitter buffer takes a burst at a time. A record of any other length
// is not a block: it is dropped and ends the burst, and the records after it start the next.

#include <cstdint>
#include <span>
#include <vector>

#include "media/voice/voice_format.h"

namespace kx::media::voice {

using VoiceItem = std::span<const std::uint8_t>;
using VoiceBlockView = std::span<const std::uint8_t, kGsmBlockBytes>;

struct VoiceBursts {
  std::vector<std::vector<VoiceBlockView>> bursts;  // none empty
  std::size_t dropped_items = 0;                    // records that were not one block
};

// items are the payloads of consecutive voice data records; the views point into them.
VoiceBursts SplitBursts(std::span<const VoiceItem> items);

// The payload of the voice format record: the format byte alone.
std::vector<std::uint8_t> VoiceFormatRecord(std::uint8_t format_byte);

}  // namespace kx::media::voice

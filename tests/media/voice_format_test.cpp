#include "media/voice/voice_format.h"

#include <gtest/gtest.h>

namespace kx::media::voice {
namespace {

struct FormatCase {
  std::uint8_t byte;
  WaveFormat expected;
  std::size_t buffer;
};

TEST(WaveFormatOf, GivesTheFormatOfEachKindOfFormatByte) {
  const FormatCase cases[] = {
      // GSM by either bit: the wide byte and the narrow one, and every rate.
      {1, {49, 1, 8000, 1625, 65, 0, 2, 320}, 65},
      {33, {49, 1, 22050, 4478, 65, 0, 2, 320}, 65},
      {0x02 | 0x10, {49, 1, 11025, 2239, 65, 0, 2, 320}, 65},
      {0x03 | 0x30 | 0x08, {49, 2, 44100, 8957, 65, 0, 2, 320}, 65},
      // The 16-bit flag means nothing for GSM.
      {0x01 | 0x04, {49, 1, 8000, 1625, 65, 0, 2, 320}, 65},
      // PCM: sample width and channels set the block alignment, which sets the slot size.
      {0x00, {1, 1, 8000, 8000, 1, 8, 0, 0}, 65},
      {0x04, {1, 1, 8000, 16000, 2, 16, 0, 0}, 64},
      {0x08 | 0x20, {1, 2, 22050, 44100, 2, 8, 0, 0}, 64},
      {0x04 | 0x08 | 0x30, {1, 2, 44100, 176400, 4, 16, 0, 0}, 64},
      {0x04 | 0x10, {1, 1, 11025, 22050, 2, 16, 0, 0}, 64},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    const WaveFormat format = WaveFormatOf(c.byte);
    EXPECT_EQ(format, c.expected);
    EXPECT_EQ(BufferSize(format), c.buffer);
  }
}

TEST(WaveFormatOf, EveryByteGivesWholeBlocksInOneSlotAndIgnoresTheTopBits) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const WaveFormat format = WaveFormatOf(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(format, WaveFormatOf(static_cast<std::uint8_t>(byte & 0x3F)));
    EXPECT_EQ(format.format_tag == kWaveFormatGsm610, (byte & 0x03) != 0);
    const std::size_t buffer = BufferSize(format);
    ASSERT_GT(format.block_align, 0);
    EXPECT_LE(buffer, kGsmBlockBytes);
    EXPECT_EQ(buffer % format.block_align, 0u);
  }
}

TEST(IsAcceptedVoiceFormat, TakesOnlyTheTwoGsmBytes) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(IsAcceptedVoiceFormat(static_cast<std::uint8_t>(byte)), byte == 1 || byte == 33)
        << byte;
  }
}

}  // namespace
}  // namespace kx::media::voice

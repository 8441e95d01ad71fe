/*
 * Checks how SplitBursts cuts received voice records into bursts of whole GSM blocks, and how it
 * counts the records it drops.
 */
#include "media/voice/voice_burst.h"

#include <gtest/gtest.h>

namespace kx::media::voice {
namespace {

TEST(SplitBursts, ARecordThatIsNotOneBlockIsDroppedAndEndsTheBurst) {
  const std::vector<std::uint8_t> block(kGsmBlockBytes, 7);
  const std::vector<std::uint8_t> short_item(64, 1);
  const std::vector<std::uint8_t> long_item(66, 1);
  const std::vector<std::uint8_t> empty;
  struct Case {
    std::vector<VoiceItem> items;
    std::vector<std::size_t> burst_sizes;
    std::size_t dropped;
  };
  // A record of the wrong size, an empty one included, is dropped and closes the current burst:
  // block, short, block, block gives bursts of 1 and 2 with one drop.
  const Case cases[] = {
      {{}, {}, 0},
      {{block, block, block}, {3}, 0},
      {{block, short_item, block, block}, {1, 2}, 1},
      {{long_item, block}, {1}, 1},
      {{block, block, empty}, {2}, 1},
      {{short_item, long_item}, {}, 2},
  };
  for (const Case& c : cases) {
    const VoiceBursts result = SplitBursts(c.items);
    std::vector<std::size_t> sizes;
    for (const auto& burst : result.bursts) sizes.push_back(burst.size());
    EXPECT_EQ(sizes, c.burst_sizes);
    EXPECT_EQ(result.dropped_items, c.dropped);
  }
}

// The bursts hold views into the records' own bytes, not copies, so the records must outlive the
// result.
TEST(SplitBursts, BlocksPointIntoTheRecords) {
  std::vector<std::uint8_t> a(kGsmBlockBytes, 1), b(kGsmBlockBytes, 2);
  const std::vector<VoiceItem> items{a, b};
  const VoiceBursts result = SplitBursts(items);
  ASSERT_EQ(result.bursts.size(), 1u);
  EXPECT_EQ(result.bursts[0][0].data(), a.data());
  EXPECT_EQ(result.bursts[0][1].data(), b.data());
}

}  // namespace
}  // namespace kx::media::voice

/*
 * These tests check the watcher payload format. It is a 4-byte little-endian event count followed
 * by that many little-endian 32-bit words. DecodeWatcherData appends to the given vector and
 * returns an error code. On any error it must leave the vector as it was.
 */
#include "screen/control/watcher_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::screen::control {
namespace {

// Writes the count header and then event_bytes filler bytes whatever the count is, so headers and
// lengths can be made to disagree on purpose.
std::vector<std::uint8_t> Payload(std::uint32_t count, std::size_t event_bytes) {
  std::vector<std::uint8_t> p{std::uint8_t(count), std::uint8_t(count >> 8),
                              std::uint8_t(count >> 16), std::uint8_t(count >> 24)};
  p.resize(4 + event_bytes, 0xAB);
  return p;
}

TEST(WatcherData, RoundTripsLittleEndianWords) {
  const std::vector<std::uint32_t> events{0x0C000001, 0x0200E3BF, 0x000100A5};
  const std::vector<std::uint8_t> payload = EncodeWatcherData(events);
  // 4 header bytes + 3 words × 4 bytes = 16.
  ASSERT_EQ(payload.size(), 16u);
  EXPECT_EQ(payload[0], 3);
  EXPECT_EQ(payload[4], 0x01);
  // Byte 7 is the last byte of the first word 0x0C000001, which is its top byte 0x0C.
  EXPECT_EQ(payload[7], 0x0C);

  std::vector<std::uint32_t> decoded{42};  // decoding appends
  ASSERT_EQ(DecodeWatcherData(payload, decoded), WatcherDataError::kNone);
  EXPECT_EQ(decoded, (std::vector<std::uint32_t>{42, 0x0C000001, 0x0200E3BF, 0x000100A5}));

  EXPECT_EQ(EncodeWatcherData({}), Payload(0, 0));
  decoded.clear();
  // A fully empty payload decodes to nothing without an error, while 3 bytes count as truncated.
  EXPECT_EQ(DecodeWatcherData({}, decoded), WatcherDataError::kNone);
  EXPECT_TRUE(decoded.empty());
}

TEST(WatcherData, RejectsHostilePayloadsWithoutAppending) {
  struct Case {
    std::vector<std::uint8_t> payload;
    WatcherDataError error;
  };
  // Any payload with a count above 1001 is refused, even when its length matches. A count of
  // 0xFFFFFFFF is reported as too many rather than as a length mismatch.
  const Case cases[] = {
      {{1, 0, 0}, WatcherDataError::kTruncated},
      {Payload(2, 4), WatcherDataError::kLengthMismatch},
      {Payload(1, 5), WatcherDataError::kLengthMismatch},
      {Payload(0, 4), WatcherDataError::kLengthMismatch},
      {Payload(1002, 4 * 1002), WatcherDataError::kTooManyEvents},
      {Payload(0xFFFFFFFF, 4), WatcherDataError::kTooManyEvents},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> events{7};
    EXPECT_EQ(DecodeWatcherData(c.payload, events), c.error) << c.payload.size();
    EXPECT_EQ(events, std::vector<std::uint32_t>{7});
  }
  std::vector<std::uint32_t> events;
  // 1001 events is the largest count that is accepted.
  EXPECT_EQ(DecodeWatcherData(Payload(1001, 4 * 1001), events), WatcherDataError::kNone);
  EXPECT_EQ(events.size(), 1001u);
}

}  // namespace
}  // namespace kx::screen::control

#include "screen/control/input_event.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::screen::control {
namespace {

std::vector<std::uint32_t> Words(EventKind kind, int x, int y) {
  const PointerWords w = InputEvent::EncodePointer(kind, x, y);
  return {w.words.begin(), w.words.begin() + w.count};
}

TEST(InputEvent, PointerWordsCarryOffsetsAndHighParts) {
  struct Case {
    EventKind kind;
    int x, y;
    std::vector<std::uint32_t> words;
  };
  const Case cases[] = {
      // A move is sent as it is.
      {EventKind::kMove, 0, 0, {0x01000000}},
      {EventKind::kMove, 2045, 100, {0x01000000 | 2045 | 100 << 11}},
      // Presses carry (x + 7, y + 24).
      {EventKind::kLeftDown, 10, 20, {0x02000000 | 17 | 44 << 11}},
      // x = 3000: high part 1, low part 3007 mod 2048.
      {EventKind::kLeftDown, 3000, 100, {0x0C000001, 0x02000000 | 959 | 124 << 11}},
      // The high part comes from the value as sent: 2045 + 7 = 2052 does not wrap to 4.
      {EventKind::kRightUp, 2045, 0, {0x0C000001, 0x05000000 | 4 | 24 << 11}},
      {EventKind::kMove, 2045, 3000, {0x0C000000 | 1 << 11, 0x01000000 | 2045 | 952 << 11}},
      {EventKind::kWheelTowards, 0, 2030, {0x0C000000 | 1 << 11, 0x09000000 | 7 | 6 << 11}},
      // Off-screen positions become 0 rather than wrapping into huge coordinates.
      {EventKind::kMove, -5, -1, {0x01000000}},
      {EventKind::kLeftDown, -20, -30, {0x02000000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Words(c.kind, c.x, c.y), c.words) << int(c.kind) << " " << c.x << "," << c.y;
  }
}

TEST(InputEvent, KeyAndCommandWords) {
  EXPECT_EQ(InputEvent::Key(65, false).word(), 0x41u);
  EXPECT_EQ(InputEvent::Key(165, true).word(), 0x100A5u);
  EXPECT_EQ(InputEvent::Command(23).word(), 0x0A000017u);

  const InputEvent key(0x000100A5);
  EXPECT_EQ(key.kind(), EventKind::kKey);
  EXPECT_EQ(key.virtual_key(), 165);
  EXPECT_TRUE(key.released());
  const InputEvent hostile(0xFF7FFFFF);
  EXPECT_EQ(hostile.raw_kind(), 255);
  EXPECT_FALSE(hostile.is_pointer());
  EXPECT_EQ(hostile.x_part(), 2047);
  EXPECT_EQ(hostile.y_part(), 2047);
}

}  // namespace
}  // namespace kx::screen::control

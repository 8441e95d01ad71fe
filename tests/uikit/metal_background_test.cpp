#include "uikit/metal_background.h"

#include <gtest/gtest.h>

#include <deque>

namespace kx::uikit {
namespace {

// Yields the scripted values, then 0: a streak drawn from zeros starts left of the picture and
// fades before reaching it, so only the scripted streaks show.
class ScriptedRandom {
 public:
  explicit ScriptedRandom(std::deque<double> values) : values_(std::move(values)) {}
  double operator()() {
    if (values_.empty()) return 0;
    const double value = values_.front();
    values_.pop_front();
    return value;
  }

 private:
  std::deque<double> values_;
};

TEST(MetalBackground, BaseRowIsAWarmGreyDarkerToTheLeft) {
  const SkinBitmap metal = MakeMetalBackground(100, 3, std::nullopt, ScriptedRandom({}));
  ASSERT_EQ(metal.width, 100);
  ASSERT_EQ(metal.height, 3);
  EXPECT_EQ(metal.At(0, 0), 0xE1DDD9u);   // e = -100 div 7 - 25 = -39, as a byte 217
  EXPECT_EQ(metal.At(49, 2), 0xE8E4E0u);  // e = -32: 224
  EXPECT_EQ(metal.At(99, 1), 0xEFEBE7u);  // e = -25: 231
}

TEST(MetalBackground, StreakDarkensItsRowAndBrightensTheRowAbove) {
  // First streak of row 1: r = 0.025, s = 0.8, start random(130) - 30 = 50. It touches x 50..54
  // with r = 0.02, 0.016, 0.0128, 0.01024, 0.008192.
  std::deque<double> values(3 * 81, 0.0);
  values.insert(values.end(), {0.0, 0.0, 80.5 / 130});
  const SkinBitmap metal = MakeMetalBackground(100, 2, std::nullopt, ScriptedRandom(values));
  // Row 1 at x 50: (c - 160) * 0.98 + 160 of red 232, green 228, blue 224.
  EXPECT_EQ(metal.At(50, 1), 0xE7E3DFu);
  // Row 0 at x 50: c * (1 + 0.02 / 3).
  EXPECT_EQ(metal.At(50, 0), 0xEAE6E1u);
  EXPECT_EQ(metal.At(49, 0), 0xE8E4E0u);
  EXPECT_EQ(metal.At(49, 1), 0xE8E4E0u);
  EXPECT_NE(metal.At(54, 1), 0xE9E5E1u);  // the fifth step still darkens
  EXPECT_EQ(metal.At(55, 1), 0xE9E5E1u);  // the streak has faded
}

TEST(MetalBackground, PlainColourAndSizeLimits) {
  const SkinBitmap plain = MakeMetalBackground(3, 2, Rgb{1, 2, 3}, ScriptedRandom({}));
  EXPECT_EQ(plain.pixels, std::vector<std::uint32_t>(6, 0x010203));
  EXPECT_EQ(MakeMetalBackground(1500, 1, std::nullopt, ScriptedRandom({})).width, kMaxMetalWidth);
  EXPECT_TRUE(MakeMetalBackground(0, 5, std::nullopt, ScriptedRandom({})).pixels.empty());
  EXPECT_TRUE(MakeMetalBackground(5, -1, Rgb{}, ScriptedRandom({})).pixels.empty());
}

}  // namespace
}  // namespace kx::uikit

/*
 * Checks NumberText and ReadNumberText, which write a VLong's 16-bit units as kBase64Alphabet
 * digits, six bits each, least significant bit first. Only the text length carries the unit count:
 * c units take ceil(16c/6) digits, and d digits read as floor(6d/16) units. Zero top units
 * therefore survive, and surplus fill bits are dropped.
 */
#include "foundation/ec_number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "foundation/base64.h"

namespace kx::foundation::ec {
namespace {

VLong Units(std::vector<std::uint16_t> units) { return VLong::FromUnits(units); }

// Example: 0x1234 splits, low bits first, into 52, 8 and 1, the digits '0', 'I' and 'B'; the zero
// units that follow fill out 48 bits, eight digits.
TEST(EcNumberText, WritesUnitsLeastSignificantBitFirst) {
  const struct {
    std::vector<std::uint16_t> units;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{0x0001}, "BAA"},
      {{0xFFFF}, "))P"},  // 63, 63, then the four top bits with two fill bits: 15
      {{0x0040, 0x0000}, "ABAAAA"},
      {{0x0000, 0x0001}, "AAQAAA"},  // bit 16 is bit 4 of the third digit
      {{0x1234, 0x0000, 0x0000}, "0IBAAAAA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberText(Units(c.units)), c.text);
    EXPECT_EQ(ReadNumberText(c.text), Units(c.units));
  }
}

TEST(EcNumberText, DigitCountFollowsTheUnitCountBothWays) {
  // c units take ceil(16c/6) digits; d digits read as (6d) div 16 units.
  const struct {
    std::size_t units;
    std::size_t digits;
  } written[] = {{0, 0}, {1, 3}, {2, 6}, {3, 8}, {9, 24}, {15, 40}, {16, 43}, {17, 46}};
  for (const auto& w : written) {
    SCOPED_TRACE(w.units);
    const VLong v = VLong::FromUnits(std::vector<std::uint16_t>(w.units, 0));
    EXPECT_EQ(NumberText(v).size(), w.digits);
    EXPECT_EQ(ReadNumberText(NumberText(v))->Count(), w.units);
  }
  const struct {
    std::size_t digits;
    std::size_t units;
  } read[] = {{1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {24, 9}, {44, 16}, {45, 16}, {47, 17}};
  // One or two digits hold 6 or 12 bits, less than one unit, so they read as zero units.
  for (const auto& r : read) {
    SCOPED_TRACE(r.digits);
    EXPECT_EQ(ReadNumberText(std::string(r.digits, 'A'))->Count(), r.units);
  }
}

TEST(EcNumberText, RoundTripsEveryCountKeepingZeroTopUnits) {
  std::mt19937 rng(4617);
  for (std::size_t count = 0; count <= kMaxNumberUnits; ++count) {
    for (int n = 0; n < 20; ++n) {
      std::vector<std::uint16_t> units(count);
      for (auto& u : units) u = static_cast<std::uint16_t>(rng());
      // Every fourth sample zeroes the top unit, so the round trip must keep it rather than trim
      // it.
      if (count > 0 && n % 4 == 0) units.back() = 0;
      const VLong v = VLong::FromUnits(units);
      const std::string text = NumberText(v);
      ASSERT_EQ(ReadNumberText(text), v) << text;
    }
  }
}

TEST(EcNumberText, DropsTheFillBitsOfTheLastDigit) {
  // ")))" has the fill bits set; the single unit is the same.
  EXPECT_EQ(ReadNumberText(")))"), Units({0xFFFF}));
  // A 47th digit adds no unit.
  const std::string text46 = NumberText(VLong::FromUnits(std::vector<std::uint16_t>(17, 0xFFFF)));
  // 46 digits hold 276 bits for 17 units; a 47th makes 282, still 17 whole units.
  EXPECT_EQ(ReadNumberText(text46 + ")"), ReadNumberText(text46));
}

TEST(EcNumberText, RejectsForeignCharactersAndOverlongTexts) {
  const std::string cases[] = {
      "AA+",
      "AA/",
      "AAA=",
      "AA A",
      std::string("AA\0A", 4),
      "AA\xC3\xA4",
      "AA_A",
      std::string(48, 'A'),  // 18 units
      std::string(1000, 'A'),
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    // NUL, UTF-8 bytes, '+', '/' and '=' are outside the alphabet; 48 digits would need 18 units.
    EXPECT_FALSE(ReadNumberText(text));
  }
  // Every alphabet digit is accepted.
  EXPECT_TRUE(ReadNumberText(std::string(kBase64Alphabet.substr(0, 47))));
}

}  // namespace
}  // namespace kx::foundation::ec

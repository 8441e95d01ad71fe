/*
 * Checks how the input query dialog is laid out from dialog units. MeasureDialogUnits derives the
 * average character size from the standard dialog font. LayOutInputQuery scales fixed unit
 * positions by that size through MultiplyDivide to place each prompt, edit field and button. The
 * field arrays must hold an entry for every index up to the last index given, or no layout is
 * returned.
 */
#include "uikit/input_query_layout.h"

#include <gtest/gtest.h>

namespace kx::uikit {
namespace {

// The 52 letters measure 394 x 13 (cx = 7, truncated from 7.58; cy = 13); any other text is 7
// pixels a character. Odd sizes, so that rounding and truncation give different numbers.
class LetterMetrics final : public TextMetrics {
 public:
  // Every measurement must use the standard dialog font. Text of 52 characters is taken as the
  // letter sample, giving 394 / 52 = 7.58, truncated to 7.
  TextExtent Measure(std::string_view text, const TextFont& font) const override {
    EXPECT_EQ(font, StandardDialogFont());
    if (text.size() == 52) return {394, 13};
    return {7 * static_cast<int>(text.size()), 13};
  }
};

// Builds count fields, each limited to 255 characters, with the second one marked as a password
// field.
InputQueryFields Fields(int count) {
  InputQueryFields f;
  for (int i = 0; i < count; ++i) {
    f.prompts.push_back(i == 0 ? "Name:" : "Kennwort:");
    f.values.emplace_back();
    f.max_lengths.push_back(255);
    f.passwords.push_back(i == 1);
  }
  return f;
}

// A zero denominator gives -1 rather than dividing.
TEST(InputQueryLayout, MultiplyDivideRoundsHalvesAwayFromZero) {
  const struct {
    int number, numerator, denominator, result;
  } cases[] = {
      {68, 13, 8, 111},  // 110.5
      {63, 13, 8, 102},  // 102.375
      {19, 13, 8, 31},   // 30.875
      {-68, 13, 8, -111}, {68, -13, 8, -111},
      {5, 3, 0, -1},      {2000000000, 4, 8, 1000000000},  // the product needs 64 bits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MultiplyDivide(c.number, c.numerator, c.denominator), c.result)
        << c.number << "*" << c.numerator << "/" << c.denominator;
  }
}

TEST(InputQueryLayout, TwoFieldsStandWhereTheDialogUnitsPutThem) {
  const LetterMetrics metrics;
  EXPECT_EQ(MeasureDialogUnits(metrics, StandardDialogFont()), (DialogUnits{7, 13}));

  const auto layout = LayOutInputQuery(1, Fields(2), metrics);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->client_width, 385);   // 220 * 7 / 4
  EXPECT_EQ(layout->client_height, 146);  // 90 * 13 / 8 = 146.25
  ASSERT_EQ(layout->fields.size(), 2u);
  // Labels at 8 and 35 units down (13 and 56.875), fields at 19 and 46 (30.875 and 74.75).
  EXPECT_EQ(layout->fields[0], (InputQueryFieldLayout{Rect{14, 13, 49, 26}, 14, 31, 357}));
  // The second prompt has nine characters, 63 wide, so its label ends at 14 + 63 = 77; each
  // following field sits 27 units lower.
  EXPECT_EQ(layout->fields[1], (InputQueryFieldLayout{Rect{14, 57, 77, 70}, 14, 75, 357}));
  // Buttons 68 units down (110.5), 87.5 wide, 22.75 high; Cancel ends at 14 + 357.
  EXPECT_EQ(layout->cancel, (Rect{283, 111, 371, 134}));
  // OK sits left of Cancel, also 88 wide, ending at 273, 10 pixels before Cancel starts.
  EXPECT_EQ(layout->ok, (Rect{185, 111, 273, 134}));
}

TEST(InputQueryLayout, OneFieldAndRefusedCalls) {
  const LetterMetrics metrics;
  const auto one = LayOutInputQuery(0, Fields(1), metrics);
  ASSERT_TRUE(one);
  // One field fewer removes 27 units: 90 - 27 = 63 for the height and 68 - 27 = 41 for the
  // buttons.
  EXPECT_EQ(one->client_height, 102);  // 63 * 13 / 8 = 102.375
  EXPECT_EQ(one->ok.top, 67);          // 41 * 13 / 8 = 66.625

  EXPECT_FALSE(LayOutInputQuery(-1, Fields(1), metrics));
  // A last index below 0 or above kMaxInputQueryLastIndex is refused even when there are enough
  // fields.
  EXPECT_FALSE(LayOutInputQuery(kMaxInputQueryLastIndex + 1, Fields(40), metrics));
  // Each array short by one in turn.
  for (int which = 0; which < 4; ++which) {
    InputQueryFields fields = Fields(2);
    if (which == 0) fields.prompts.pop_back();
    if (which == 1) fields.values.pop_back();
    if (which == 2) fields.max_lengths.pop_back();
    if (which == 3) fields.passwords.pop_back();
    // With last index 1 every array needs two entries, while a single entry still suffices for
    // index 0.
    EXPECT_FALSE(LayOutInputQuery(1, fields, metrics)) << which;
    EXPECT_TRUE(LayOutInputQuery(0, fields, metrics)) << which;
  }
}

}  // namespace
}  // namespace kx::uikit

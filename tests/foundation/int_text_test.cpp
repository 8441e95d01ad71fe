/*
 * Checks StrToInt and TryStrToInt on the same inputs. Leading blanks and a sign may come before a
 * decimal or '$' hexadecimal number. StrToInt throws EConvertError wherever TryStrToInt returns
 * nothing.
 */
#include "foundation/int_text.h"

#include <gtest/gtest.h>

#include "foundation/parse_errors.h"

namespace kx::foundation {
namespace {

TEST(IntText, AcceptsSignsDecimalAndDollarHex) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+7", 7},
      {"  12", 12},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"$1F", 31},
      {"$ff", 255},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"007", 7},
  };
  // Hex accepts any 32-bit pattern, so $FFFFFFFF is -1 and $80000000 is INT32_MIN, while decimal
  // must fit the signed range.
  for (const auto& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  }
}

TEST(IntText, RejectsWhatIsNotAWholeNumber) {
  for (const char* text : {"", " ", "-", "+", "$", "12 ", "1a", "0x10", "2147483648", "-2147483649",
                           "$100000000", "1.5", "--1", "$-1", "99999999999999999999"}) {
    EXPECT_FALSE(TryStrToInt(text).has_value()) << '"' << text << '"';
    EXPECT_THROW(StrToInt(text), EConvertError) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace kx::foundation

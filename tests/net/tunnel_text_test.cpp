// The tunnel's text form, retry letters and chunk shrinking.

#include "net/tunnel/tunnel_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::net::tunnel {
namespace {

TEST(TunnelTextTest, EncodesLeastSignificantDigitFirstWithTheMissingByteCountLast) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"", "A"},
      {std::string(1, '\x01'), "BAAAC"},          // one byte: two fill bytes
      {std::string("\x01\x00", 2), "BAAAB"},      // two bytes: one fill byte
      {std::string("\x00\x00\x01", 3), "AAQAA"},  // 65536 = 16 * 4096
      {std::string(3, '\xff'), "))))A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TunnelEncode(c.bytes), c.text);
    EXPECT_EQ(TunnelDecode(c.text, 100), c.bytes) << c.text;
  }
}

TEST(TunnelTextTest, RoundTripsEveryLengthAndByte) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    const std::string text = TunnelEncode(bytes);
    ASSERT_EQ(text.size(), 4 * ((bytes.size() + 2) / 3) + 1);
    ASSERT_EQ(TunnelDecode(text, bytes.size()), bytes);
    bytes += static_cast<char>(i * 7);
  }
}

TEST(TunnelTextTest, RefusesMalformedTextAndTextBeyondTheLimit) {
  const std::vector<std::string> bad = {
      "",        // no final digit
      "AAAA",    // length not 4k+1
      "AAAAAA",  // length not 4k+1
      "AAAAD",   // final digit beyond two fill bytes
      "AA.AA",   // outside the alphabet
      "B",       // one fill byte out of no groups
      "AAAA=",   // outside the alphabet as the final digit
  };
  for (const std::string& text : bad) EXPECT_FALSE(TunnelDecode(text, 100)) << text;
  const std::string six = TunnelEncode("abcdef");
  EXPECT_FALSE(TunnelDecode(six, 5));
  EXPECT_TRUE(TunnelDecode(six, 6));
}

TEST(TunnelTextTest, LettersShiftDownForSendingAndBackForReceiving) {
  const std::string text = TunnelEncode("packet bytes \x01\xfe");
  EXPECT_EQ(ShiftForLetter(text, 'O'), text);
  EXPECT_EQ(ShiftForLetter("P", 'P'), "A");  // 15 - 15
  EXPECT_EQ(ShiftForLetter("A", 'P'), "x");  // (0 - 15) mod 64 = 49
  EXPECT_EQ(UnshiftForLetter("x", 'P'), "A");
  for (char letter = 'P'; letter <= 'Y'; ++letter) {
    const std::string shifted = ShiftForLetter(text, letter);
    EXPECT_NE(shifted, text);
    EXPECT_EQ(UnshiftForLetter(shifted, letter), text);
  }
  EXPECT_EQ(ShiftForLetter("ab.", 'Q'), ShiftForLetter("ab", 'Q') + ".");
}

TEST(TunnelTextTest, LettersRunFromOToYAndChunksShrinkToAFloor) {
  std::string letters(1, kFirstLetter);
  while (auto next = NextLetter(letters.back())) letters += *next;
  EXPECT_EQ(letters, "OPQRSTUVWXY");
  EXPECT_FALSE(NextLetter('A'));

  std::vector<std::size_t> sizes = {kInitialChunkChars};
  for (int i = 0; i < 8; ++i) sizes.push_back(ShrinkChunk(sizes.back()));
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1800, 1200, 800, 533, 355, 236, 157, 157, 157}));
}

}  // namespace
}  // namespace kx::net::tunnel

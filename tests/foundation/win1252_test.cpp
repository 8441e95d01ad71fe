/*
 * Checks both directions of the UTF-8 to Windows-1252 conversion: German letters and the euro
 * sign, a lossless round trip of all 256 bytes, and the question marks that replace characters
 * with no Windows-1252 byte and malformed UTF-8.
 */
#include "foundation/win1252.h"

#include <gtest/gtest.h>

namespace kx::foundation {
namespace {

TEST(Win1252, MapsGermanTextAndTheEuroSign) {
  EXPECT_EQ(Utf8ToWin1252("Gr\u00FC\u00DFe \u20AC"),
            "Gr\xFC\xDF"
            "e \x80");
  EXPECT_EQ(Win1252ToUtf8("Gr\xFC\xDF"
                          "e \x80"),
            "Gr\u00FC\u00DFe \u20AC");
}

TEST(Win1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
}

TEST(Win1252, UnmappableAndMalformedInputBecomesQuestionMarks) {
  EXPECT_EQ(Utf8ToWin1252("a\u4E2Db"), "a?b");        // no Windows-1252 byte
  EXPECT_EQ(Utf8ToWin1252("\xF0\x9F\x98\x80"), "?");  // outside the BMP
  EXPECT_EQ(Utf8ToWin1252("a\xC3"), "a?");            // truncated sequence
  // Overlong and surrogate sequences give one question mark per byte, while the valid four-byte
  // character above gives a single one.
  EXPECT_EQ(Utf8ToWin1252("\xC0\xAF"), "??");         // overlong "/"
  EXPECT_EQ(Utf8ToWin1252("\xED\xA0\x80"), "???");    // surrogate
}

}  // namespace
}  // namespace kx::foundation

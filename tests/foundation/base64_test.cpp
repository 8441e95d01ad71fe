/*
 * Tests two Base64 codecs. The program's own form writes each 3-byte group as four digits, least
 * significant six bits first, with '(' and ')' as digits 62 and 63. It ends with one digit that
 * says how many bytes the last group holds, and its decoder throws EBase64Exception, whose message
 * the tests compare. The standard padded form is checked under both alphabets and must give
 * nullopt for any text its encoder could not write.
 */
#include "foundation/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/hex_text.h"
#include "foundation/mime_base64.h"
#include "foundation/ripemd256.h"

namespace kx::foundation {
namespace {

// value() throws when HexDecode gives no result, so a mistyped vector fails the test instead of
// encoding nothing.
std::string Bytes(std::string_view hex) { return HexDecode(hex).value(); }

std::string AllByteValues() {
  std::string bytes;
  // Descending: i = 0 gives 0xFF and i = 255 gives 0x00.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(255 - i);
  return bytes;
}

// Runs f and returns the message of the EBase64Exception it throws ("" when none).
template <typename F>
std::string Base64Error(F f) {
  // Only EBase64Exception is caught; any other exception escapes and fails the test.
  try {
    f();
  } catch (const EBase64Exception& e) {
    return e.what();
  }
  return "";
}

// ---- The program's own form ----

TEST(Base64, LengthAndFinalDigitFollowTheByteCount) {
  // The length is four per started group plus the final digit, which is B, C or D for 1, 2 or 3
  // bytes in the last group; empty input is the lone "D". Example: 5 bytes make groups of 3 and 2,
  // so 8 digits plus 'C' give 9 characters.
  const struct {
    std::size_t bytes;
    std::size_t length;
    char finalDigit;
  } cases[] = {{0, 1, 'D'}, {1, 5, 'B'}, {2, 5, 'C'}, {3, 5, 'D'}, {4, 9, 'B'}, {5, 9, 'C'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string text = Base64Encode(std::string(c.bytes, '\x5A'));
    EXPECT_EQ(text.size(), c.length);
    EXPECT_EQ(text.back(), c.finalDigit);
    EXPECT_EQ(Base64Decode(text), std::string(c.bytes, '\x5A'));
  }
}

TEST(Base64, WritesGroupsLeastSignificantDigitFirst) {
  const struct {
    const char* hex;
    const char* text;
  } cases[] = {
      {"010203", "BIwAD"},  // v = 0x030201: digits 1, 8, 48, 0
      {"FF", ")DAAB"},      // v = 255: digits 63, 3, 0, 0
      {"3EF8", "(gPAC"},    // v = 0xF83E: digits 62, 32, 15, 0
      {"FFFFFF00", "))))AAAAB"},
  };
  // In the four-byte case the second group holds one byte padded with zeros: "AAAA", then 'B'
  // marks one real byte.
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(Bytes(c.hex)), c.text);
    EXPECT_EQ(Base64Decode(c.text), Bytes(c.hex));
  }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryTailLength) {
  const std::string all = AllByteValues();
  // Sizes 250 to 256 end with last groups of 1, 2 and 3 bytes, and only 256 holds every byte
  // value; the second decode also passes the expected byte count.
  for (std::size_t size = 250; size <= all.size(); ++size) {
    const std::string bytes = all.substr(0, size);
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
    EXPECT_EQ(Base64Decode(Base64Encode(bytes), size), bytes);
  }
}

TEST(Base64, RejectsMalformedTextWithItsMessage) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "Unmoegliche Base64-Stringlaenge"},
      {"BIwA", "Unmoegliche Base64-Stringlaenge"},
      {"BIwADD", "Unmoegliche Base64-Stringlaenge"},
      {"BIwAA", "Unmoegliches Base64-Abschlusszeichen"},
      {"BIwAE", "Unmoegliches Base64-Abschlusszeichen"},
      {"BIwA=", "Unmoegliches Base64-Abschlusszeichen"},
      {"B", "Unmoegliches Base64-Abschlusszeichen"},  // would be -2 bytes
      {"C", "Unmoegliches Base64-Abschlusszeichen"},
      {"BI+AD", "Ungültiges Base64-Zeichen"},  // the MIME digit is not ours
      {"BI=AD", "Ungültiges Base64-Zeichen"},
      {"BIwA\xFF"
       "AAAB",
       "Ungültiges Base64-Zeichen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base64Error([&] { Base64Decode(c.text); }), c.message);
  }
  EXPECT_EQ(Base64Decode("D"), "");
}

TEST(Base64, ExpectedLengthIsCheckedBeforeTheDigits) {
  // The text length is checked first, then the expected count, then the digits. "B*wAD" with count
  // 2 reports the count although '*' is no digit, and "BIwA" with count 3 still reports the text
  // length.
  EXPECT_EQ(Base64Error([] { Base64Decode("BIwAD", 2); }), "Falsche Pufferlaenge");
  EXPECT_EQ(Base64Error([] { Base64Decode("B*wAD", 2); }), "Falsche Pufferlaenge");
  EXPECT_EQ(Base64Error([] { Base64Decode("B*wAD", 3); }), "Ungültiges Base64-Zeichen");
  EXPECT_EQ(Base64Error([] { Base64Decode("BIwA", 3); }), "Unmoegliche Base64-Stringlaenge");
}

TEST(Base64, XorCombinesDigitValuesOverTheFirstTextsLength) {
  EXPECT_EQ(Base64Xor("ABCD", "BBBB"), "BADC");  // 0^1, 1^1, 2^1, 3^1
  EXPECT_EQ(Base64Xor("()AB", "))"), "BAAB");    // 62^63, 63^63, rest kept
  EXPECT_EQ(Base64Xor("AB", "AB*"), "AA");       // b beyond a is not read
  // Digits of the first text are checked wherever they are read, even past the end of the second;
  // a digit of the second is checked only where the first reaches it.
  EXPECT_EQ(Base64Error([] { Base64Xor("AB*", "AAA"); }), "Ungültiges Base64-Zeichen");
  EXPECT_EQ(Base64Error([] { Base64Xor("AB*", "A"); }), "Ungültiges Base64-Zeichen");
  EXPECT_EQ(Base64Error([] { Base64Xor("ABC", "A-"); }), "Ungültiges Base64-Zeichen");
}

// Forms that mark the last group their own way (the HTTP tunnel counts missing bytes) build on
// the group codec and cut the fill bytes themselves.
TEST(Base64, GroupCodecLeavesTheLastGroupToTheCaller) {
  // Five bytes give one full group and a last group filled with a zero byte, with no final digit;
  // decoding keeps that fill byte, and the text length must be a multiple of four.
  EXPECT_EQ(Base64EncodeGroups(Bytes("0102030405")), "BIwAEUAA");
  EXPECT_EQ(Base64DecodeGroups("BIwAEUAA"), Bytes("010203040500"));
  EXPECT_EQ(Base64DecodeGroups(""), "");
  EXPECT_EQ(Base64Error([] { Base64DecodeGroups("BIwAE"); }), "Unmoegliche Base64-Stringlaenge");
}

// ---- Standard Base64 with padding ----

TEST(MimeBase64, MatchesRfc4648Vectors) {
  const struct {
    const char* plain;
    const char* text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    for (auto alphabet : {MimeBase64Alphabet::kMime, MimeBase64Alphabet::kProgram}) {
      EXPECT_EQ(MimeBase64Encode(c.plain, alphabet), c.text);
      EXPECT_EQ(MimeBase64Decode(c.text, alphabet), c.plain);
    }
  }
}

TEST(MimeBase64, AlphabetsDifferOnlyInTheLastTwoDigits) {
  // FB FF makes the first two digits 62 and 63, the only places where the alphabets differ, so
  // text in one alphabet does not decode in the other.
  const std::string bytes = Bytes("FBFF");
  EXPECT_EQ(MimeBase64Encode(bytes, MimeBase64Alphabet::kMime), "+/8=");
  EXPECT_EQ(MimeBase64Encode(bytes, MimeBase64Alphabet::kProgram), "()8=");
  EXPECT_EQ(MimeBase64Decode("()8=", MimeBase64Alphabet::kProgram), bytes);
  EXPECT_EQ(MimeBase64Decode("()8=", MimeBase64Alphabet::kMime), std::nullopt);
  EXPECT_EQ(MimeBase64Decode("+/8=", MimeBase64Alphabet::kProgram), std::nullopt);
}

TEST(MimeBase64, DigestTextHas44Characters) {
  const std::string digest = [] {
    const auto d = Ripemd256("password");
    return std::string(d.begin(), d.end());
  }();
  // A 32-byte digest is ten full groups and a last group of two bytes: 11 groups of four
  // characters give 44, ending in one '='.
  const std::string text = MimeBase64Encode(digest, MimeBase64Alphabet::kProgram);
  EXPECT_EQ(text.size(), 44u);
  EXPECT_EQ(text.back(), '=');
  EXPECT_EQ(MimeBase64Decode(text, MimeBase64Alphabet::kProgram), digest);
}

TEST(MimeBase64, RoundTripsEveryByteValue) {
  const std::string all = AllByteValues();
  for (std::size_t size : {254, 255, 256}) {
    const std::string bytes = all.substr(0, size);
    EXPECT_EQ(MimeBase64Decode(MimeBase64Encode(bytes, MimeBase64Alphabet::kMime),
                               MimeBase64Alphabet::kMime),
              bytes);
  }
}

TEST(MimeBase64, RejectsAnythingTheEncoderCannotProduce) {
  // The cases cover missing or extra padding, nonzero unused bits (h in Zh==, 9 in Zm9=), padding
  // in the wrong place, data after padding, whitespace and a byte outside ASCII.
  for (const char* text : {"Zg=", "Zg", "Zm9vY", "Zh==", "Zm9=", "Z===", "====", "=Zg=", "Zg=A",
                           "Zm9v\n", "Zm 9", "Zm9vYg==Zm9v", "Zm9\xC3"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(MimeBase64Decode(text, MimeBase64Alphabet::kMime), std::nullopt);
  }
}

}  // namespace
}  // namespace kx::foundation

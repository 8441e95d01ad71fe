/*
 * Checks the hexadecimal text helpers and the kx64 form built on them. EncodeKx64 turns a text
 * into Windows-1252 bytes, enciphers them with a key text, and writes "kx64" followed by two
 * upper-case hex digits per byte. DecodeKx64 reverses this with the same key. Characters without a
 * Windows-1252 byte come back as "?". Decoding refuses a wrong prefix or bad digits but ignores a
 * lone last digit.
 */
#include "foundation/kx64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "foundation/hex_text.h"

namespace kx::foundation {
namespace {

constexpr std::string_view kKeyText = "Quiet harbour lamps drift slowly";

// ---- Hexadecimal text ----

TEST(HexText, EncodesUpperCaseTwoDigitsPerByte) {
  EXPECT_EQ(HexEncode(std::string("\x00\x0A\xBC\xFF", 4)), "000ABCFF");
  EXPECT_EQ(HexEncode(""), "");
}

TEST(HexText, DecodesEitherCaseAndIgnoresAnOddLastDigit) {
  const struct {
    const char* text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"", ""},
      {"7", ""},
      {"00aBcD", std::string("\x00\xAB\xCD", 3)},
      {"ABC", "\xAB"},
      {"ABz", "\xAB"},  // the ignored digit is not read
      {"AG", std::nullopt},
      {"0x12", std::nullopt},
      {" 1", std::nullopt},
      {"12\xC3\xA4", std::nullopt},
  };
  // An odd last digit is dropped before reading, so a non-hex character there is never checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HexDecode(c.text), c.bytes);
  }
}

// ---- The kx64 form ----

TEST(Kx64, RoundTripsTextsThroughWindows1252) {
  // Each character of these samples is one Windows-1252 byte, so the digit count is twice the
  // character count; a null decoded value means the text comes back unchanged.
  const struct {
    const char* text;
    const char* decoded;
    std::size_t digits;  // two per Windows-1252 byte
  } cases[] = {
      {"", "", 0},
      {"x", "x", 2},
      {"Grüße, 5 €", "Grüße, 5 €", 20},
      {"snow \u2603 man", "snow ? man", 20},  // no Windows-1252 byte: "?"
      {"https://kxserver.example/kxserver?contract=77&mode=7", nullptr, 104},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string encoded = EncodeKx64(c.text, kKeyText);
    ASSERT_TRUE(encoded.starts_with("kx64"));
    const std::string digits = encoded.substr(4);
    EXPECT_EQ(digits.size(), c.digits);
    EXPECT_TRUE(std::all_of(digits.begin(), digits.end(),
                            [](char d) { return std::isdigit(d) || (d >= 'A' && d <= 'F'); }));
    EXPECT_EQ(DecodeKx64(encoded, kKeyText), c.decoded ? c.decoded : c.text);
  }
}

TEST(Kx64, EnciphersSoTheTextDoesNotShow) {
  const std::string text = "consultant password";
  const std::string encoded = EncodeKx64(text, kKeyText);
  // The plain hex of the first three bytes must not appear anywhere in the output.
  EXPECT_EQ(encoded.find(HexEncode(text).substr(0, 6)), std::string::npos);
  EXPECT_NE(EncodeKx64(text, "another key text"), encoded);
  EXPECT_NE(DecodeKx64(encoded, "another key text"), text);
}

TEST(Kx64, AcceptsLowerCaseDigitsAndIgnoresAnOddLastDigit) {
  const std::string text = "Gruß";
  const std::string encoded = EncodeKx64(text, kKeyText);
  std::string lower = encoded;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(c)); });
  EXPECT_EQ(DecodeKx64(lower, kKeyText), text);
  // The appended F is an odd last digit and is ignored, as HexDecode does.
  EXPECT_EQ(DecodeKx64(encoded + "F", kKeyText), text);
}

TEST(Kx64, RejectsMissingPrefixAndBadDigits) {
  const std::string digits = EncodeKx64("value", kKeyText).substr(4);
  // The prefix is case-sensitive and must start the text; "ZZ" forms a full digit pair, so unlike
  // a lone odd digit it is read and rejected.
  for (const std::string& text : {std::string(""), digits, "KX64" + digits, " kx64" + digits,
                                  "kx6" + digits, "kx64" + digits + "ZZ", "kx64 " + digits}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(DecodeKx64(text, kKeyText), std::nullopt);
  }
}

}  // namespace
}  // namespace kx::foundation

/*
 * Checks how a stored value is sealed under a key text. The key text is the prefix followed by the
 * upper-cased location. SealValue always yields binary data made of "KXCR", the original type as
 * four bytes least significant first, and the enciphered bytes of the same length. OpenValue
 * reverses this, returns non-envelopes unchanged and refuses a cut header. The tests also cover
 * the zero-terminated text and four-byte integer encodings.
 */
#include "store/value_envelope.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text_cipher.h"

namespace kx::store {
namespace {

constexpr std::string_view kPrefix = "BlauerMond";

const ValueLocation kKonfigString{SettingsRoot::kCurrentUser, "Software\\Kavalonix\\77\\Consultant",
                                  "KonfigString"};

TEST(ValueEnvelope, KeyTextIsThePrefixAndTheUpperCaseLocation) {
  // The prefix keeps its case, and only the root, key and name are upper-cased. An empty name
  // still leaves the separator before it, as the LM case shows.
  EXPECT_EQ(EnvelopeKeyText(kPrefix, kKonfigString),
            "BlauerMondCU\\SOFTWARE\\KAVALONIX\\77\\CONSULTANT\\KONFIGSTRING");
  EXPECT_EQ(EnvelopeKeyText(kPrefix, {SettingsRoot::kLocalMachine, "a", ""}), "BlauerMondLM\\A\\");
}

// The type bytes show kRegSz as 1, kRegExpandSz as 2, kRegBinary as 3 and kRegDword as 4. Whatever
// the plain type, the sealed type is binary.
TEST(ValueEnvelope, SealsTheTypeAndTheEncipheredPlainBytes) {
  const std::string key_text = EnvelopeKeyText(kPrefix, kKonfigString);
  const struct {
    StoredValue plain;
    const char* type_bytes;
  } cases[] = {
      {{kRegSz, TextToData("Grüße")}, "\x01\x00\x00\x00"},
      {{kRegExpandSz, TextToData("%HOME%")}, "\x02\x00\x00\x00"},
      {{kRegDword, IntegerToData(-2)}, "\x04\x00\x00\x00"},
      {{kRegBinary, std::string("\x00\xFF", 2)}, "\x03\x00\x00\x00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain.type);
    const StoredValue sealed = SealValue(c.plain, key_text);
    EXPECT_EQ(sealed.type, kRegBinary);
    ASSERT_EQ(sealed.data.size(), 8 + c.plain.data.size());
    EXPECT_EQ(sealed.data.substr(0, 8), "KXCR" + std::string(c.type_bytes, 4));
    // The body must match a fresh TextCipher built from the same key text, so sealing has no extra
    // per-call state that would change these bytes.
    EXPECT_EQ(sealed.data.substr(8), foundation::TextCipher(key_text).Encipher(c.plain.data));
    EXPECT_EQ(OpenValue(sealed, key_text), c.plain);
  }
}

TEST(ValueEnvelope, CipherTextHasThePlainLength) {
  const std::string key_text = EnvelopeKeyText(kPrefix, kKonfigString);
  // TextToData adds a zero byte, so "ab" is 3 bytes and seals to 8 + 3 = 11 bytes. "abcdefgh"
  // seals to 8 + 9, with no padding.
  EXPECT_EQ(SealValue({kRegSz, TextToData("ab")}, key_text).data.size(), 8u + 3u);
  EXPECT_EQ(SealValue({kRegSz, TextToData("abcdefgh")}, key_text).data.size(), 8u + 9u);
}

// OpenValue returns the value unchanged when it is not binary or does not start with "KXCR". A
// binary "KXCR" with fewer than 8 bytes gives nothing. A bare 8-byte header of type 1 opens to an
// empty kRegSz value.
TEST(ValueEnvelope, OpensNothingElseThanAnEnvelope) {
  const StoredValue plain_text{kRegSz, TextToData("KXCR")};
  EXPECT_EQ(OpenValue(plain_text, "k"), plain_text);
  const StoredValue other_binary{kRegBinary, "KXC"};
  EXPECT_EQ(OpenValue(other_binary, "k"), other_binary);
  EXPECT_FALSE(OpenValue({kRegBinary, "KXCR"}, "k"));
  EXPECT_FALSE(OpenValue({kRegBinary, std::string("KXCR\x01\x00\x00", 7)}, "k"));
  EXPECT_EQ(OpenValue({kRegBinary, std::string("KXCR\x01\x00\x00\x00", 8)}, "k"),
            (StoredValue{kRegSz, ""}));
}

TEST(ValueData, TextsEndAtTheirFirstZeroByteAndKeepAllOtherBytes) {
  // ü and ß are written as the single bytes 0xFC and 0xDF, followed by a terminating zero.
  EXPECT_EQ(TextToData("Grüße"), std::string("Gr\xFC\xDF"
                                             "e\0",
                                             6));
  EXPECT_EQ(TextFromData(std::string("Gr\xFC\xDF"
                                     "e\0",
                                     6)),
            "Grüße");
  EXPECT_EQ(TextFromData(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(TextFromData("abc"), "abc");  // written by others without the zero byte
  EXPECT_EQ(TextFromData(std::string(1, '\0')), "");
  EXPECT_EQ(TextFromData(""), "");
}

// Only exactly four bytes are read; 3 or 5 bytes give nothing. Four 0xFF bytes read as -1, so the
// value is signed.
TEST(ValueData, IntegersAreFourBytesLeastSignificantFirst) {
  EXPECT_EQ(IntegerToData(0x01020304), "\x04\x03\x02\x01");
  EXPECT_EQ(IntegerFromData("\xFF\xFF\xFF\xFF"), -1);
  EXPECT_EQ(IntegerFromData("\x04\x03\x02\x01"), 0x01020304);
  EXPECT_FALSE(IntegerFromData(std::string("\x01\x00\x00", 3)));
  EXPECT_FALSE(IntegerFromData(std::string(5, '\0')));
}

}  // namespace
}  // namespace kx::store

/*
 * Checks that EncodeKxlHeader lays a KxlHeader out as fixed little-endian fields, two
 * length-prefixed comment slots and a trailing version text. It also checks that long comments are
 * cut and an oversized version text throws. The two helpers read single fields straight out of the
 * encoded string at known offsets.
 */
#include "session/recording/kxl_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kx::session::recording {
namespace {

// Builds the value from the four bytes at offset, with the lowest address least significant: bytes
// 04 03 02 01 give 0x01020304. Using at() throws instead of reading past the end.
std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value =
        (value << 8) | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
  }
  return value;
}

double F64At(const std::string& bytes, std::size_t offset) {
  double value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);  // the test machine is little-endian
  return value;
}

TEST(KxlHeader, LaysOutEveryFieldAtItsOffset) {
  KxlHeader header;
  header.session_start = 36526.5;
  header.end_time = 36526.75;
  header.first_record_time = 36526.5625;
  header.last_record_time = 36526.625;
  header.record_count = 0x01020304;
  header.comment1 = "Grüße";
  header.comment2 = "";
  header.write_errors = 7;
  header.recorded_ms = 0xA0B0C0D0;
  header.version_text = "4.1.2.10190";  // 11 characters

  const std::string bytes = EncodeKxlHeader(header);
  // 588 is the 577 bytes before the version text plus its 11 characters.
  ASSERT_EQ(bytes.size(), 588u);  // the first record starts here
  EXPECT_EQ(bytes.substr(0, 4), std::string("kx#\x02", 4));
  EXPECT_EQ(U32At(bytes, 4), 4u);
  EXPECT_EQ(U32At(bytes, 8), 7u);
  // 572 is the header length counted from offset 16, that is 588 - 16.
  EXPECT_EQ(U32At(bytes, 12), 572u);
  EXPECT_EQ(F64At(bytes, 16), 36526.5);
  EXPECT_EQ(F64At(bytes, 24), 36526.75);
  EXPECT_EQ(F64At(bytes, 32), 36526.5625);
  EXPECT_EQ(F64At(bytes, 40), 36526.625);
  EXPECT_EQ(U32At(bytes, 48), 0x01020304u);
  // A comment slot starts with a length byte, and each of the five characters takes one byte here,
  // so the slot begins with 5 and then five bytes.
  EXPECT_EQ(bytes.substr(52, 6), std::string("\x05Gr\xFC\xDF"
                                             "e",
                                             6));  // Windows-1252
  // Each comment slot is 256 bytes, so the rest of the first one, from 58 to 307, stays zero.
  EXPECT_EQ(bytes.substr(58, 250), std::string(250, '\0'));
  // The empty second comment is a zero length byte followed by 255 zero bytes.
  EXPECT_EQ(bytes.substr(308, 256), std::string(256, '\0'));
  EXPECT_EQ(U32At(bytes, 564), 7u);
  EXPECT_EQ(bytes[568], '\x03');
  EXPECT_EQ(U32At(bytes, 569), 0xA0B0C0D0u);
  EXPECT_EQ(U32At(bytes, 573), 11u);
  EXPECT_EQ(bytes.substr(577), "4.1.2.10190");
}

TEST(KxlHeader, CutsCommentsTo255BytesAndRefusesHugeVersionTexts) {
  KxlHeader header;
  header.comment2 = std::string(300, 'x');
  const std::string bytes = EncodeKxlHeader(header);
  // A 300-byte comment keeps its first 255 bytes, the most a length byte can count.
  EXPECT_EQ(static_cast<unsigned char>(bytes[308]), 255u);
  EXPECT_EQ(bytes.substr(309, 255), std::string(255, 'x'));
  EXPECT_EQ(U32At(bytes, 564), 0u);  // the cut comment does not run into the next field

  header.version_text = std::string(kKxlMaxVersionTextBytes + 1, 'v');
  EXPECT_THROW(EncodeKxlHeader(header), std::length_error);
}

}  // namespace
}  // namespace kx::session::recording

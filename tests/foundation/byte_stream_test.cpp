/*
 * Checks that tByteStream writes 32-bit little-endian integers, and texts as a length prefix plus
 * Windows-1252 bytes. It also checks that ByteCursor reads them back and throws EParseException on
 * a short or impossible read without consuming anything.
 */
#include "foundation/byte_stream.h"

#include <gtest/gtest.h>

#include "foundation/parse_errors.h"

namespace kx::foundation {
namespace {

TEST(ByteStream, WritesLittleEndianIntegersAndWindows1252Texts) {
  tByteStream out;
  out.WriteInteger(-2);
  out.WriteText("T\u00FCr");
  out.WriteText("");
  // 15 bytes: -2 as FE FF FF FF, then length 3 and "T\xFCr" (the ü becomes the single byte FC),
  // then the empty text as a zero length.
  EXPECT_EQ(out.Bytes(), std::string("\xFE\xFF\xFF\xFF"
                                     "\x03\0\0\0"
                                     "T\xFCr"
                                     "\0\0\0\0",
                                     15));

  ByteCursor in(out.Bytes());
  EXPECT_EQ(in.ReadInteger(), -2);
  EXPECT_EQ(in.ReadText(), "T\u00FCr");
  EXPECT_EQ(in.ReadText(), "");
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ByteStream, CursorRejectsReadsPastItsEndAndStaysPut) {
  const struct {
    std::string bytes;
    bool as_text;
  } cases[] = {
      {std::string("\x01\x02\x03", 3), false},     // integer cut short
      {std::string("\x05\0\0\0abcd", 8), true},    // text one byte short
      {std::string("\xFF\xFF\xFF\xFF", 4), true},  // negative length
      {std::string("\xFF\xFF\xFF\x7F"
                   "a",
                   5),
       true},                            // huge length
      {std::string("\x01\0", 2), true},  // length cut short
  };
  for (const auto& c : cases) {
    ByteCursor in(c.bytes);
    if (c.as_text) {
      EXPECT_THROW(in.ReadText(), EParseException);
    } else {
      EXPECT_THROW(in.ReadInteger(), EParseException);
    }
    // Remaining still equals the whole input, so even a text whose length prefix was read leaves
    // the cursor at its start.
    EXPECT_EQ(in.Remaining(), c.bytes.size());
  }
}

}  // namespace
}  // namespace kx::foundation

/*
 * Tests the binary request and answer records: the request layout word by word, round trips, and
 * refused records. DecodeRequestRecord refuses with an empty optional, and DecodeAnswerRecord
 * throws runtime_error with a message, when a record's key, session, size or count does not fit.
 */
#include "mediation/rpc/rpc_records.h"

#include <gtest/gtest.h>

#include "foundation/byte_stream.h"

namespace kx::mediation {
namespace {

using foundation::TIntStringMap;

constexpr std::string_view kKey = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789()";

RpcRequestRecord SampleRequest() {
  RpcRequestRecord request;
  request.random = 0x7FFFFFF0;  // the key and session words wrap
  request.counter = 3;
  request.command = 405;
  request.parameters.Put(0, "Gr\u00FC\u00DFe");
  request.parameters.Put(7, "");
  return request;
}

TEST(RpcRecords, RequestLayoutIsLittleEndianWordsAndWindows1252Texts) {
  const std::string record = EncodeRequestRecord(SampleRequest(), kKey, 12345);
  // Seven 32-bit header words make 28 bytes; each parameter adds 8 bytes for its number and length
  // plus its text, and Grüße takes 5 bytes in Windows-1252.
  ASSERT_EQ(record.size(), 28u + (8 + 5) + (8 + 0));
  foundation::ByteCursor in(record);
  EXPECT_EQ(in.ReadInteger(), static_cast<std::int32_t>(record.size()));
  EXPECT_EQ(in.ReadInteger(), 0x7FFFFFF0);
  const std::uint32_t key_word = 'A' | 'b' << 8 | 'C' << 16 | 'd' << 24;
  // The key word is the first four key characters read little-endian, added to random; both sums
  // are compared as unsigned since they exceed the int32 range.
  EXPECT_EQ(static_cast<std::uint32_t>(in.ReadInteger()), 0x7FFFFFF0u + key_word);
  EXPECT_EQ(static_cast<std::uint32_t>(in.ReadInteger()), 0x7FFFFFF0u + 12345u);
  EXPECT_EQ(in.ReadInteger(), 3);
  EXPECT_EQ(in.ReadInteger(), 405);
  EXPECT_EQ(in.ReadInteger(), 2);
  EXPECT_EQ(in.ReadInteger(), 0);
  // Bytes 28 to 31 hold parameter number 0, so its length 5 starts at byte 32, followed by the
  // single-byte text.
  EXPECT_EQ(record.substr(32, 4 + 5), std::string("\x05\0\0\0Gr\xFC\xDF" "e", 9));
}

TEST(RpcRecords, RequestRoundTripsAndTextsStopAtAZeroByte) {
  RpcRequestRecord request = SampleRequest();
  request.parameters.Put(9, std::string("cut\0here", 8));
  const auto back = DecodeRequestRecord(EncodeRequestRecord(request, kKey, 1), kKey, 1);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->counter, 3);
  EXPECT_EQ(back->command, 405);
  EXPECT_EQ(back->parameters.Lookup(0), "Gr\u00FC\u00DFe");
  EXPECT_EQ(back->parameters.Lookup(9), "cut");
}

TEST(RpcRecords, ServerRefusesForeignKeysSessionsAndDamagedRecords) {
  const std::string record = EncodeRequestRecord(SampleRequest(), kKey, 1);
  EXPECT_FALSE(DecodeRequestRecord(record, "XbCd", 1));           // other key word
  EXPECT_FALSE(DecodeRequestRecord(record, kKey, 2));             // other session
  EXPECT_FALSE(DecodeRequestRecord(record + "x", kKey, 1));       // padded
  EXPECT_FALSE(DecodeRequestRecord(record.substr(0, 30), kKey, 1));  // cut
  // Bytes 24 to 27 are the count word; setting its lowest and highest bytes turns 2 into
  // 0x7F0000FF.
  std::string huge_count = record;
  huge_count[24] = '\xFF';  // parameter count far beyond the data
  huge_count[27] = '\x7F';
  EXPECT_FALSE(DecodeRequestRecord(huge_count, kKey, 1));
}

TEST(RpcRecords, AnswerRoundTripsAndReportsEachFault) {
  TIntStringMap results;
  results.Put(0, "Fehler");
  results.Put(1, "Nachricht");
  const std::string record = EncodeAnswerRecord(results, 77, kKey);
  EXPECT_EQ(DecodeAnswerRecord(record, kKey).SaveToString(), results.SaveToString());

  std::string longer_claim = record;
  // Adds one to the low byte of the size word, so the record claims one byte more than it holds.
  ++longer_claim[0];
  const struct {
    std::string record;
    std::string_view key;
    const char* message;
  } cases[] = {
      {longer_claim, kKey, "Puffergroesse falsch angegeben"},
      {record + "x", kKey, "Puffergroesse falsch angegeben"},
      {record.substr(0, record.size() - 1), kKey, "Puffergroesse falsch angegeben"},
      {record, "Zzzz", "BlowfishKey falsch angegeben"},
  };
  for (const auto& c : cases) {
    try {
      DecodeAnswerRecord(c.record, c.key);
      ADD_FAILURE() << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace kx::mediation

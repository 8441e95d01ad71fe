/*
 * Encodes a sample header and two records, then reads them back through KxlReader and checks that
 * each damaged header or record is refused with an error text. ReadAll drives the reader the way
 * callers must: ReadHeader first, then Next until it stops returning kRecord. The last status and
 * the error text are kept so the tests can tell a clean end from a broken record.
 */
#include "session/recording/kxl_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kx::session::recording {
namespace {

KxlHeader SampleHeader() {
  KxlHeader header;
  header.session_start = 36526.5;
  header.end_time = 36526.75;
  header.first_record_time = 36526.5;
  header.last_record_time = 36526.7;
  header.record_count = 2;
  header.comment1 = "Wartung Büro";
  header.comment2 = "zweiter";
  header.write_errors = 1;
  header.recorded_ms = 12345;
  header.version_text = "4.1.0.1019";
  return header;
}

std::string SampleFile() {
  std::string bytes = EncodeKxlHeader(SampleHeader());
  AppendKxlRecord(bytes, 1000, 1, true, false, "hello");
  // Data of three zero bytes must come back whole, so record data is taken by its length.
  AppendKxlRecord(bytes, 1500, 5, false, true, std::string(3, '\0'));
  return bytes;
}

struct ReadResult {
  bool header_ok = false;
  KxlHeader header;
  std::vector<KxlRecord> records;
  // This is the status that ended the loop: kEnd for a clean file and kMalformed for a broken
  // record.
  KxlReadStatus last = KxlReadStatus::kEnd;
  std::string error;
};

ReadResult ReadAll(const std::string& bytes) {
  std::istringstream in(bytes);
  KxlReader reader(in);
  ReadResult result;
  result.header_ok = reader.ReadHeader(result.header);
  if (result.header_ok) {
    KxlRecord record;
    // Next is only called once the header has been read successfully.
    while ((result.last = reader.Next(record)) == KxlReadStatus::kRecord) {
      result.records.push_back(record);
    }
  }
  result.error = reader.Error();
  return result;
}

TEST(KxlReader, ReadsBackWhatWasWritten) {
  const ReadResult result = ReadAll(SampleFile());
  ASSERT_TRUE(result.header_ok) << result.error;
  EXPECT_EQ(result.header, SampleHeader());
  EXPECT_EQ(result.last, KxlReadStatus::kEnd);
  EXPECT_EQ(result.records, (std::vector<KxlRecord>{{1000, 1, true, false, "hello"},
                                                    {1500, 5, false, true, std::string(3, '\0')}}));
}

TEST(KxlReader, RefusesDamagedHeaders) {
  const std::string good = SampleFile();
  // Returns a copy of the good file with patch written over the bytes starting at offset.
  auto with = [&](std::size_t offset, std::string_view patch) {
    std::string bytes = good;
    bytes.replace(offset, patch.size(), patch);
    return bytes;
  };
  // Each case must fail in ReadHeader and leave a non-empty error text.
  const struct {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut inside the fixed part", good.substr(0, 300)},
      {"cut inside the version text", good.substr(0, 580)},
      {"wrong magic", with(0, "kx$")},
      {"wrong first format number", with(4, std::string("\x05", 1))},
      {"wrong format byte", with(568, std::string("\x04", 1))},
      {"header length off by one", with(12, std::string("\x3C\x02", 2))},
      {"version text length huge", with(573, "\xFF\xFF\xFF\xFF")},
  };
  for (const auto& c : cases) {
    const ReadResult result = ReadAll(c.bytes);
    EXPECT_FALSE(result.header_ok) << c.why;
    EXPECT_FALSE(result.error.empty()) << c.why;
  }
}

TEST(KxlReader, RefusesDamagedRecords) {
  const std::string header = EncodeKxlHeader(SampleHeader());
  std::string record;
  // The record is written with both flags false, so its flag byte at offset 5 is zero. Its data
  // length sits at offsets 6 to 9, and "abcd" follows at 10.
  AppendKxlRecord(record, 1, 5, false, false, "abcd");
  const struct {
    const char* why;
    std::string tail;
  } cases[] = {
      {"cut inside the record head", record.substr(0, 7)},
      {"cut inside the data", record.substr(0, 12)},
      {"unknown flag bit", record.substr(0, 5) + "\x04" + record.substr(6)},
      {"data length beyond every bound", record.substr(0, 6) + "\xFF\xFF\xFF\xFF" + "abcd"},
      {"data length beyond the file", record.substr(0, 6) + std::string("\x00\x00\x10\x00", 4)},
  };
  for (const auto& c : cases) {
    const ReadResult result = ReadAll(header + c.tail);
    ASSERT_TRUE(result.header_ok) << c.why;
    EXPECT_EQ(result.last, KxlReadStatus::kMalformed) << c.why;
    // Each record error must mention an offset.
    EXPECT_NE(result.error.find("offset"), std::string::npos) << c.why << ": " << result.error;
  }
}

}  // namespace
}  // namespace kx::session::recording

/*
 * Tests the framing of file commands and the compression layer around it. CommandWriter appends
 * commands to a caller's Bytes buffer, and ReadCommands parses a whole buffer into a status and a
 * command list. The cases show that each command is one code byte followed by a four-byte signed
 * little-endian field, which is either a value or the length of the data that follows.
 * ReadCommands hands out nothing unless the whole buffer is well formed. WorkerZipper is used in
 * pairs, one side deflating and the other inflating, and inflation is refused above
 * kMaxInflatedCommands.
 */
#include "collab/files/command_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collab/files/worker_zipper.h"

namespace kx::collab::files {
namespace {

std::string Text(std::span<const std::uint8_t> data) { return {data.begin(), data.end()}; }

TEST(CommandStreamTest, EveryCommandReadsBackAsWritten) {
  Bytes buffer;
  CommandWriter writer(buffer);
  // There is one Put call per command, so the read must return exactly 15 commands in the same
  // order.
  writer.PutText(FileCommand::kClipPart, "clip");
  writer.PutText(FileCommand::kClipEnd, "");
  // A batch carries two integers in its data, read back with DataInt(0) and DataInt(1). A
  // four-byte batch is therefore refused below.
  writer.PutBatch(3, 123456);
  writer.PutSize(FileCommand::kSize, 10);
  writer.PutText(FileCommand::kFile, "a.txt");
  // 0x7FFFFFFF is the largest positive value the signed field holds, so it must come back
  // unchanged.
  writer.PutSize(FileCommand::kSubSize, 0x7FFFFFFF);
  writer.PutText(FileCommand::kSubFile, "dir\\b.txt");
  writer.PutText(FileCommand::kFolder, "dir");
  writer.PutText(FileCommand::kSubFolder, "dir\\sub");
  writer.PutText(FileCommand::kData, std::string(16, 'x'));
  // A file end carries either exactly kFileTimesBytes bytes, which the read expects to be 24, or
  // no data. The eight-byte case below is refused.
  writer.PutData(FileCommand::kFileEnd, Bytes(kFileTimesBytes, 7));
  writer.PutData(FileCommand::kFileEnd, {});
  // PutValue puts the value in the field and sends no data; the read expects field 1 with empty
  // data.
  writer.PutValue(FileCommand::kControl, kWorkerCapability);
  writer.PutSize(FileCommand::kSkip, 99);
  writer.PutText(FileCommand::kDelete, "old.txt");

  const ReadCommandsResult read = ReadCommands(buffer);
  ASSERT_EQ(read.status, ReadStatus::kComplete);
  ASSERT_EQ(read.commands.size(), 15u);
  EXPECT_EQ(Text(read.commands[0].data), "clip");
  EXPECT_EQ(read.commands[2].command, FileCommand::kBatch);
  EXPECT_EQ(read.commands[2].DataInt(0), 3);
  EXPECT_EQ(read.commands[2].DataInt(1), 123456);
  EXPECT_EQ(read.commands[5].DataInt(0), 0x7FFFFFFF);
  EXPECT_EQ(Text(read.commands[6].data), "dir\\b.txt");
  EXPECT_EQ(read.commands[10].data.size(), 24u);
  EXPECT_TRUE(read.commands[11].data.empty());
  EXPECT_EQ(read.commands[12].field, 1);
  EXPECT_TRUE(read.commands[12].data.empty());
  EXPECT_EQ(read.commands[13].command, FileCommand::kSkip);
  EXPECT_EQ(Text(read.commands[14].data), "old.txt");
}

TEST(CommandStreamTest, OnlyTheLowSevenBitsOfTheCodeCount) {
  // With the top bit masked off, 0x80|9 reads as code 9, which is the kControl command.
  const Bytes buffer = {0x80 | 9, 0, 0, 0, 0};
  const ReadCommandsResult read = ReadCommands(buffer);
  ASSERT_EQ(read.status, ReadStatus::kComplete);
  ASSERT_EQ(read.commands.size(), 1u);
  EXPECT_EQ(read.commands[0].command, FileCommand::kControl);
  EXPECT_EQ(read.commands[0].field, 0);
}

TEST(CommandStreamTest, RefusesEveryMalformedBufferWhole) {
  // Each buffer starts with a well-formed abort, which must not be handed out either.
  const Bytes abort = {9, 0, 0, 0, 0};
  const struct {
    const char* what;
    Bytes tail;
    ReadStatus status;
  } cases[] = {
      {"code without field", {7}, ReadStatus::kTruncatedField},
      {"field cut short", {7, 1, 0}, ReadStatus::kTruncatedField},
      {"data past end", {7, 4, 0, 0, 0, 'a', 'b'}, ReadStatus::kLengthPastEnd},
      {"huge length", {3, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, ReadStatus::kLengthPastEnd},
      {"negative length", {7, 0xFF, 0xFF, 0xFF, 0xFF}, ReadStatus::kBadLength},
      {"unknown code", {14, 0, 0, 0, 0}, ReadStatus::kUnknownCode},
      {"unknown high code", {0x7F, 0, 0, 0, 0}, ReadStatus::kUnknownCode},
      {"batch of 4 bytes", {2, 4, 0, 0, 0, 1, 0, 0, 0}, ReadStatus::kBadLength},
      {"size of 8 bytes", {10, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, ReadStatus::kBadLength},
      {"skip of 0 bytes", {12, 0, 0, 0, 0}, ReadStatus::kBadLength},
      {"file end of 8 bytes", {8, 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, ReadStatus::kBadLength},
  };
  for (const auto& c : cases) {
    Bytes buffer = abort;
    buffer.insert(buffer.end(), c.tail.begin(), c.tail.end());
    const ReadCommandsResult read = ReadCommands(buffer);
    EXPECT_EQ(read.status, c.status) << c.what;
    // The valid abort at the front is withheld as well, so a caller never acts on part of a broken
    // buffer.
    EXPECT_TRUE(read.commands.empty()) << c.what;
  }
}

TEST(WorkerZipperTest, BuffersRoundTripAndTheEmptyOpeningHoldsNoCommands) {
  WorkerZipper sender;
  WorkerZipper receiver;
  // The sizes include empty, a single byte and the cap itself, which shows that exactly
  // kMaxInflatedCommands is still accepted.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{49'999},
                                 kMaxInflatedCommands}) {
    Bytes commands(size);
    for (std::size_t i = 0; i < size; ++i) commands[i] = static_cast<std::uint8_t>(i * 7 % 251);
    const InflateResult back = receiver.Inflate(sender.Deflate(commands));
    EXPECT_EQ(back.status, InflateStatus::kFine) << size;
    EXPECT_EQ(back.commands, commands) << size;
  }
  // An empty input inflates to no commands and is not treated as corrupt.
  EXPECT_EQ(receiver.Inflate({}).status, InflateStatus::kFine);
  EXPECT_TRUE(receiver.Inflate({}).commands.empty());
}

TEST(WorkerZipperTest, RefusesAnInflateBombAndGarbage) {
  WorkerZipper sender;
  WorkerZipper receiver;
  // Zeros compress to almost nothing: a small buffer that would fill far past the limit.
  for (const std::size_t size : {kMaxInflatedCommands + 1, std::size_t{60'000}}) {
    const Bytes bomb = sender.Deflate(Bytes(size, 0));
    EXPECT_LT(bomb.size(), 1000u);
    const InflateResult result = receiver.Inflate(bomb);
    EXPECT_NE(result.status, InflateStatus::kFine) << size;
    EXPECT_TRUE(result.commands.empty());
  }
  // Four arbitrary bytes are not a valid deflate stream and are reported as kCorrupt.
  EXPECT_EQ(receiver.Inflate(Bytes{1, 2, 3, 4}).status, InflateStatus::kCorrupt);
  // A good buffer after refused ones still inflates: the refusals left no state behind.
  EXPECT_EQ(receiver.Inflate(sender.Deflate(Bytes{9, 1, 0, 0, 0})).commands,
            (Bytes{9, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace kx::collab::files

/*
 * Drives tSessionStreamWriter through its life on a fake clock. Open picks a file in a folder, and
 * SetState starts, pauses and resumes recording. WriteRecord adds records only while recording,
 * Finish completes the header, and Keep or Discard then settle the finished file. Records carry
 * monotonic milliseconds with paused time taken out, while header times come from the wall clock.
 * tSessionStreamWriterMustData keeps a bounded set of records in memory and replays them into a
 * writer that starts later.
 */
#include "session/recording/session_stream_writer.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "recording_fixture.h"
#include "session/recording/session_stream_writer_must_data.h"

namespace kx::session::recording {
namespace {

using std::chrono::milliseconds;
using State = RecordingState;

class SessionStreamWriterTest : public RecordingTest {
 protected:
  // Each writer gets the same version text and times, and it reports its log lines and state
  // changes into log_ and states_ so that tests can check what it announced and in which order.
  tSessionStreamWriter MakeWriter() {
    return tSessionStreamWriter(
        clock_, {"4.1.0.1019", start_ - 0.5, start_},
        [this](std::string_view line) { log_.emplace_back(line); },
        [this](State state) { states_.push_back(state); });
  }

  std::vector<std::string> log_;
  std::vector<State> states_;
};

TEST_F(SessionStreamWriterTest, RecordsWithHeaderCountsAndTimes) {
  tSessionStreamWriter writer = MakeWriter();
  ASSERT_EQ(writer.Open(dir_.Path(), "session"), tSessionStreamWriter::OpenResult::kOpened);
  EXPECT_EQ(writer.Path(), dir_.Path() / "session.kxl");
  // Until SetState(kRecording), WriteRecord returns false and writes nothing.
  EXPECT_FALSE(writer.WriteRecord("early", 5, false, false));  // not yet recording

  writer.SetState(State::kRecording);
  clock_.Advance(milliseconds(250));
  EXPECT_TRUE(writer.WriteRecord("abc", 5, true, false));
  const double first = clock_.Now();
  clock_.Advance(milliseconds(250));
  EXPECT_TRUE(writer.WriteRecord("xy", 6, false, true));
  const double last = clock_.Now();
  clock_.Advance(milliseconds(500));
  ASSERT_EQ(writer.Finish(), tSessionStreamWriter::FinishResult::kRecorded);
  EXPECT_FALSE(writer.WriteRecord("late", 5, false, false));

  const RecordingFile file = ReadRecordingFile(writer.Path());
  EXPECT_EQ(file.header.version_text, "4.1.0.1019");
  EXPECT_EQ(file.header.session_start, start_ - 0.5);
  EXPECT_EQ(file.header.first_record_time, first);
  EXPECT_EQ(file.header.last_record_time, last);
  EXPECT_EQ(file.header.end_time, clock_.Now());
  EXPECT_EQ(file.header.record_count, 2u);
  // Recording ran from 1000 ms to Finish at 2000 ms, which is 1000 ms.
  EXPECT_EQ(file.header.recorded_ms, 1000u);
  // The third and fourth WriteRecord arguments appear in the record in swapped order:
  // WriteRecord("abc", 5, true, false) reads back as {..., false, true, ...}. The stamps 1250 and
  // 1500 are the monotonic clock at each write.
  EXPECT_EQ(file.records,
            (std::vector<KxlRecord>{{1250, 5, false, true, "abc"}, {1500, 6, true, false, "xy"}}));
  EXPECT_EQ(log_, (std::vector<std::string>{"Starting session recording.",
                                            "Stopping session recording."}));
  // Open reported no state; only SetState and Finish did.
  EXPECT_EQ(states_, (std::vector<State>{State::kRecording, State::kStopped}));
}

// A 10 s pause leaves a 10 s smaller gap between the records around it and no recorded time.
TEST_F(SessionStreamWriterTest, PauseIsLeftOutOfTimeStampsAndRecordedTime) {
  tSessionStreamWriter writer = MakeWriter();
  ASSERT_EQ(writer.Open(dir_.Path(), "pause"), tSessionStreamWriter::OpenResult::kOpened);
  writer.SetState(State::kRecording);  // at 1000
  clock_.Advance(milliseconds(1000));
  writer.WriteRecord("before", 5, false, false);  // at 2000
  writer.SetState(State::kPaused);
  clock_.Advance(milliseconds(10000));
  EXPECT_FALSE(writer.WriteRecord("paused", 5, false, false));
  writer.SetState(State::kRecording);  // at 12000
  clock_.Advance(milliseconds(3000));
  writer.WriteRecord("after", 5, false, false);  // at 15000
  clock_.Advance(milliseconds(500));
  writer.Finish();

  const RecordingFile file = ReadRecordingFile(writer.Path());
  ASSERT_EQ(file.records.size(), 2u);
  // The second record is stamped 15000 - 10000 = 5000 ms, which is 3000 after the first one at
  // 2000.
  EXPECT_EQ(file.records[1].time_ms - file.records[0].time_ms, 3000u);
  // Recorded time is the span from 1000 to 2000 plus the span from 12000 to 15500.
  EXPECT_EQ(file.header.recorded_ms, 1000u + 3500u);
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "Starting session recording.", "Pausing session recording.",
                      "Resuming session recording.", "Stopping session recording."}));
}

TEST_F(SessionStreamWriterTest, HandshakeRecordsFromMemoryComeFirst) {
  tSessionStreamWriterMustData must;
  // Six records of kinds 1, 5, 48, 49, 7 and 64 are written, and the fourth argument is false only
  // for kind 48.
  for (const int kind : {1, 5, 48, 49, 7, 64}) {
    must.WriteRecord(std::string(1, static_cast<char>('a' + kind % 26)),
                     static_cast<std::uint8_t>(kind), false, kind != 48);
  }
  // Only four are kept; the replayed order below shows that kinds 5 and 7 are left out.
  EXPECT_EQ(must.Size(), 4u);

  tSessionStreamWriter writer = MakeWriter();
  ASSERT_EQ(writer.Open(dir_.Path(), "late start"), tSessionStreamWriter::OpenResult::kOpened);
  writer.SetState(State::kRecording);
  // Replay writes the kept records in the order they arrived, ahead of the live record of kind 5.
  must.ReplayInto(writer);
  writer.WriteRecord("screen", 5, true, false);
  writer.Finish();

  const RecordingFile file = ReadRecordingFile(writer.Path());
  std::vector<int> kinds;
  for (const KxlRecord& record : file.records) kinds.push_back(record.kind);
  EXPECT_EQ(kinds, (std::vector<int>{1, 48, 49, 64, 5}));
  // Kind 48 got false as its fourth argument, which reads back as received false.
  EXPECT_FALSE(file.records[1].received);
  EXPECT_TRUE(file.records[2].received);
}

TEST(SessionStreamWriterMustData, KeepsABoundedAmount) {
  tSessionStreamWriterMustData must;
  for (std::size_t i = 0; i < tSessionStreamWriterMustData::kMaxRecords; ++i) {
    ASSERT_TRUE(must.WriteRecord("offer", 48, false, true));
  }
  // Once kMaxRecords records are held, the next one is refused.
  EXPECT_FALSE(must.WriteRecord("offer", 48, false, true));
  tSessionStreamWriterMustData big;
  EXPECT_TRUE(big.WriteRecord(std::string(tSessionStreamWriterMustData::kMaxBytes - 1, 'x'), 1,
                              false, false));
  // With kMaxBytes - 1 data bytes already held, two more bytes are refused.
  EXPECT_FALSE(big.WriteRecord("yz", 64, false, false));
  // Each refusal counts once in Dropped, so the two buffers add up to 2.
  EXPECT_EQ(must.Dropped() + big.Dropped(), 2u);
}

TEST_F(SessionStreamWriterTest, TakenNamesGetANumberAndAreNeverTouched) {
  { std::ofstream(dir_.Path() / "meeting.kxl") << "someone else's"; }
  tSessionStreamWriter writer = MakeWriter();
  ASSERT_EQ(writer.Open(dir_.Path(), "meeting"), tSessionStreamWriter::OpenResult::kOpened);
  // A taken name gets " (2)" instead of being overwritten, and the other file keeps its content.
  EXPECT_EQ(writer.Path(), dir_.Path() / "meeting (2).kxl");
  std::ifstream other(dir_.Path() / "meeting.kxl");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "someone else's");

  for (int n = 3; n <= 99; ++n) {
    std::ofstream(dir_.Path() / ("meeting (" + std::to_string(n) + ").kxl")) << "x";
  }
  tSessionStreamWriter third = MakeWriter();
  // With meeting.kxl, the first writer's file and every number from 3 to 99 taken, Open reports
  // kFileNotCreated.
  EXPECT_EQ(third.Open(dir_.Path(), "meeting"), tSessionStreamWriter::OpenResult::kFileNotCreated);
}

TEST_F(SessionStreamWriterTest, NamesFromTheClockWhenNoneOrAnUnusableOneIsGiven) {
  // Empty names, and names that would climb out of the folder or point into a subfolder, are
  // replaced.
  for (const char* name : {"", "../escape", "a/b", ".."}) {
    tSessionStreamWriter writer = MakeWriter();
    ASSERT_EQ(writer.Open(dir_.Path(), name), tSessionStreamWriter::OpenResult::kOpened) << name;
    EXPECT_EQ(writer.Path().parent_path(), dir_.Path()) << name;
    // The replacement comes from start_ on the wall clock, written as year_month_day
    // hour_minute_second.
    EXPECT_EQ(writer.Name(), "2009_03_07 14_05_09") << name;
    // The file name only has to start with the name, because more can follow it, such as the
    // extension.
    EXPECT_EQ(writer.Path().filename().string().substr(0, 19), writer.Name()) << name;
  }
}

TEST_F(SessionStreamWriterTest, AnEmptyRecordingLeavesNoFile) {
  tSessionStreamWriter writer = MakeWriter();
  ASSERT_EQ(writer.Open(dir_.Path(), "empty"), tSessionStreamWriter::OpenResult::kOpened);
  writer.SetState(State::kRecording);
  writer.SetState(State::kPaused);
  // Pausing before any record was written gives kNothingRecorded, and the opened file is removed.
  EXPECT_EQ(writer.Finish(), tSessionStreamWriter::FinishResult::kNothingRecorded);
  EXPECT_TRUE(FileNames(dir_.Path()).empty());
  {
    tSessionStreamWriter dropped = MakeWriter();
    ASSERT_EQ(dropped.Open(dir_.Path(), "dropped"), tSessionStreamWriter::OpenResult::kOpened);
  }
  EXPECT_TRUE(FileNames(dir_.Path()).empty());
}

TEST_F(SessionStreamWriterTest, MakesItsDirectoryOrSaysItCannot) {
  tSessionStreamWriter writer = MakeWriter();
  // Missing folders along the path are created.
  EXPECT_EQ(writer.Open(dir_.Path() / "a" / "b", "x"), tSessionStreamWriter::OpenResult::kOpened);
  { std::ofstream(dir_.Path() / "file") << "in the way"; }
  tSessionStreamWriter blocked = MakeWriter();
  // A regular file where a folder should be makes the folder impossible to create.
  EXPECT_EQ(blocked.Open(dir_.Path() / "file" / "sub", "x"),
            tSessionStreamWriter::OpenResult::kDirectoryUnavailable);
}

TEST_F(SessionStreamWriterTest, KeepWritesCommentsAndMovesWithoutReplacing) {
  tSessionStreamWriter writer = MakeWriter();
  ASSERT_EQ(writer.Open(dir_.Path(), "rec"), tSessionStreamWriter::OpenResult::kOpened);
  // Keep refuses to run before Finish.
  EXPECT_EQ(writer.Keep("a", "b", {}), tSessionStreamWriter::KeepResult::kNotFinished);
  writer.SetState(State::kRecording);
  writer.WriteRecord("data", 5, false, false);
  ASSERT_EQ(writer.Finish(), tSessionStreamWriter::FinishResult::kRecorded);

  { std::ofstream(dir_.Path() / "taken.kxl") << "keep me"; }
  // An existing target is never replaced: Keep fails and logs the error line, and taken.kxl stays.
  EXPECT_EQ(writer.Keep("Kunde", "Drucker", dir_.Path() / "taken.kxl"),
            tSessionStreamWriter::KeepResult::kNotWritten);
  EXPECT_EQ(log_.back(),
            "Error:\tCould not write file '" + (dir_.Path() / "taken.kxl").string() + "'.");
  EXPECT_EQ(writer.Keep("Kunde", "Drucker", dir_.Path() / "final.kxl"),
            tSessionStreamWriter::KeepResult::kKept);
  // Keep moved the recording, so rec.kxl is gone and only the target and the untouched file
  // remain.
  EXPECT_EQ(FileNames(dir_.Path()), (std::vector<std::string>{"final.kxl", "taken.kxl"}));
  const RecordingFile file = ReadRecordingFile(dir_.Path() / "final.kxl");
  // Keep's two strings land in the header's comment fields.
  EXPECT_EQ(file.header.comment1, "Kunde");
  EXPECT_EQ(file.header.comment2, "Drucker");
  EXPECT_EQ(file.records.size(), 1u);
}

TEST_F(SessionStreamWriterTest, DiscardDeletesTheFinishedFile) {
  tSessionStreamWriter writer = MakeWriter();
  ASSERT_EQ(writer.Open(dir_.Path(), "rec"), tSessionStreamWriter::OpenResult::kOpened);
  writer.SetState(State::kRecording);
  writer.WriteRecord("data", 5, false, false);
  writer.Finish();
  // Discard after Finish deletes the file from disk.
  writer.Discard();
  EXPECT_TRUE(FileNames(dir_.Path()).empty());
}

// A full disk: the records that fail are counted, nothing of them stays in the file, and the
// records written before and after still read back. Runs in a child process because it lowers
// the file size limit; the child exits with 0 when all holds.
TEST_F(SessionStreamWriterTest, FailedWritesAreCountedAndLeaveTheFileReadable) {
  const auto fill_disk = [this] {
    // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    tSessionStreamWriter writer = MakeWriter();
    // Exit code 2 marks a failed Open, so it can be told apart from 1, which marks a failed check.
    if (writer.Open(dir_.Path(), "full") != tSessionStreamWriter::OpenResult::kOpened) std::exit(2);
    writer.SetState(State::kRecording);
    writer.WriteRecord("small", 5, false, false);
    const rlimit limit{1000, 1000};
    // From here on no file may grow past 1000 bytes, so the 2000-byte record cannot fit.
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool big = writer.WriteRecord(std::string(2000, 'b'), 5, false, false);
    // A record that fits still goes in after the failed one, and it must read back as the file's
    // second record.
    const bool next = writer.WriteRecord("next", 6, false, false);
    writer.Finish();
    const RecordingFile file = ReadRecordingFile(writer.Path());
    // Finish must have stored two records and one write error in the header.
    const bool ok = !big && next && file.records.size() == 2 && file.records[1].data == "next" &&
                    file.header.record_count == 2 && file.header.write_errors == 1 &&
                    !::testing::Test::HasFailure();
    std::exit(ok ? 0 : 1);
  };
  // EXPECT_EXIT runs fill_disk in a child process, so the lowered limit and the ignored signal
  // never reach the other tests.
  EXPECT_EXIT(fill_disk(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kx::session::recording

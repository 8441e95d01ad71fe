// Runs the built kx-kxl program on recordings written by the writer.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "recording_fixture.h"
#include "session/recording/session_stream_writer.h"

namespace kx::session::recording {
namespace {

// The status stays -1 when the pipe cannot be opened or the program does not exit normally.
struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error
};

ToolRun RunTool(const std::filesystem::path& file) {
  // Single quotes keep paths with spaces in one shell word, and 2>&1 brings error text into the
  // captured output.
  const std::string command = std::string("'") + KX_KXL_PROGRAM + "' '" + file.string() + "' 2>&1";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  // Only a normal exit gives the program's exit code; a child ended by a signal leaves -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class KxKxlToolTest : public RecordingTest {};

TEST_F(KxKxlToolTest, PrintsHeaderAndRecordsOfAWrittenFile) {
  tSessionStreamWriter writer(clock_, {"4.1.0.1019", start_, start_});
  ASSERT_EQ(writer.Open(dir_.Path(), "tool"), tSessionStreamWriter::OpenResult::kOpened);
  writer.SetState(RecordingState::kRecording);
  writer.WriteRecord("hello", 1, false, true);
  // Advancing the clock by 40 ms between the two records makes the printed times 1000 and 1040 and
  // puts the end 40 ms after the start.
  clock_.Advance(std::chrono::milliseconds(40));
  writer.WriteRecord(std::string(300, 's'), 5, true, false);
  writer.Finish();
  ASSERT_EQ(writer.Keep("Kommentar eins", "", {}), tSessionStreamWriter::KeepResult::kKept);

  const ToolRun run = RunTool(writer.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* line :
       {"version: 4.1.0.1019\n", "session start: 2009-03-07 14:05:09.000\n",
        "end: 2009-03-07 14:05:09.040\n", "records: 2\n", "comment 1: Kommentar eins\n",
        "record 1: time 1000 kind 1 received length 5\n",
        "record 2: time 1040 kind 5 sent showing length 300\n"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "in:\n" << run.output;
  }
  // A good file prints no "note:" line.
  EXPECT_EQ(run.output.find("note:"), std::string::npos) << run.output;
}

TEST_F(KxKxlToolTest, ShowsControlCharactersOfTheHeaderTextsAsQuestionMarks) {
  // The version text carries an escape sequence and a bell, which the tool must not pass to a
  // terminal unchanged.
  tSessionStreamWriter writer(clock_, {"4.1\x1b]0;title\x07", start_, start_});
  ASSERT_EQ(writer.Open(dir_.Path(), "crafted"), tSessionStreamWriter::OpenResult::kOpened);
  writer.SetState(RecordingState::kRecording);
  writer.WriteRecord("hello", 1, false, true);
  writer.Finish();
  // U+009D is the terminals' OSC; it comes back from the Windows-1252 byte 0x9D.
  ASSERT_EQ(writer.Keep("one\nrecords: 99\r\x7f", "a\u009d0;x", {}),
            tSessionStreamWriter::KeepResult::kKept);

  const ToolRun run = RunTool(writer.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* line : {"version: 4.1?]0;title?\n", "comment 1: one?records: 99??\n",
                           "comment 2: a?0;x\n", "records: 1\n"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "in:\n" << run.output;
  }
  // The newline in the comment is printed as a question mark, so it cannot fake a records line at
  // the start of a line of output.
  EXPECT_EQ(run.output.find("\nrecords: 99"), std::string::npos) << run.output;
}

TEST_F(KxKxlToolTest, FailsWithAReasonOnABadFile) {
  const std::filesystem::path bad = dir_.Path() / "bad.kxl";
  { std::ofstream(bad) << "this is no recording at all, but it is long enough to be read"; }
  for (const auto& file : {bad, dir_.Path() / "missing.kxl"}) {
    const ToolRun run = RunTool(file);
    // The unreadable file and the missing one both exit with 1, and each message names the file
    // after the program's prefix.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("kx-kxl: " + file.string() + ": "), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace kx::session::recording

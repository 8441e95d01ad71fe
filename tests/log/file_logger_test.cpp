/*
 * Tests tFileLogger in a private temp folder with a fake clock at a fixed moment and fake
 * settings, process probe and placeholder values. Lines are kept in memory until EndBuffering,
 * then go to a temp file named after the program, pid and machine. Destruction merges that file
 * into the shared log, and CollectOrphanLogs merges files of dead processes. Session records write
 * CSV files and log the result of each write.
 */
#include "log/file_logger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "log/log_file_names.h"
#include "log/testing/log_fakes.h"
#include "platform/date_time.h"
#include "platform/private_temp_dir.h"
#include "test_files.h"
#include "platform/testing/fake_clock.h"

namespace kx::log {
namespace {

namespace fs = std::filesystem;
using fakes::ReadFile;
using fakes::SetModified;
using fakes::WriteFile;

constexpr int kPid = 1000;
const std::string kMachine = "CMACHINE0001000012AB";
// The prefix every timed line gets from the fake clock's moment.
const std::string kTime = "09:05:04.032; ";

// Dereferences the encoded result directly, so the parts given must be a valid moment.
double Moment(const platform::DateTimeParts& parts) { return *platform::EncodeDateTime(parts); }

class FileLoggerTest : public ::testing::Test {
 protected:
  // Pointing exe_directory at the temp folder lets an empty session folder land inside it.
  FileLoggerTest() { values_.exe_directory = dir_.Path().string(); }

  // Every logger shares the fixture's fakes, so changing settings_ later changes what an existing
  // logger does.
  std::unique_ptr<tFileLogger> MakeLogger(int pid = kPid) {
    return std::make_unique<tFileLogger>(dir_.Path(), "kavalonix.exe", pid, kMachine, clock_,
                                         settings_, probe_, values_);
  }

  fs::path Temp(int pid) const { return dir_.Path() / TempLogFileName("kavalonix", pid, kMachine); }
  fs::path Shared() const { return dir_.Path() / "kavalonix_log.txt"; }

  platform::PrivateTempDir dir_;
  testing::FakeClock clock_{0, Moment({2024, 3, 7, 9, 5, 4, 32})};
  fakes::FakeLogSettings settings_;
  fakes::FakeProcessProbe probe_;
  fakes::FakePlaceholderValues values_;
};

TEST_F(FileLoggerTest, UsesTheNamesOfTheLogFolder) {
  const auto logger = MakeLogger();
  EXPECT_EQ(logger->SharedLogPath(), Shared());
  EXPECT_EQ(logger->TemporaryLogPath(),
            dir_.Path() / "kavalonix_tmp1000$pCMACHINE0001000012AB_log.txt");
}

// "<tab>" pads the text before it to 34 columns: "Login:" has 6 characters plus 28 spaces, and
// "Größe" has 5 plus 29. An empty line is written bare, and false leaves out the time prefix.
TEST_F(FileLoggerTest, FormatsLinesAndStoresThemAsWindows1252) {
  auto logger = MakeLogger();
  logger->EndBuffering();
  logger->Log("Login:<tab>berater1");
  logger->Log("");
  logger->Log("Größe<tab>1", true);
  logger->Log("plain", false);
  EXPECT_EQ(ReadFile(Temp(kPid)), kTime + "Login:" + std::string(28, ' ') + "berater1\r\n" +
                                      "\r\n" + kTime +
                                      "Gr\xF6\xDF"
                                      "e" +
                                      std::string(29, ' ') + "1\r\n" + "plain\r\n");
}

// The expected rows write lines when either flag is set. The test also expects loer to equal
// written after EndBuffering, so the case with only flog set ends with loer on.
struct BufferingCase {
  bool loer;
  bool flog;
  bool written;  // lines before and after EndBuffering reach the file
};

class FileLoggerBufferingTest : public FileLoggerTest,
                                public ::testing::WithParamInterface<BufferingCase> {};

TEST_P(FileLoggerBufferingTest, WritesOrDropsAroundEndBuffering) {
  settings_.set_loer(GetParam().loer);
  settings_.set_flog(GetParam().flog);
  auto logger = MakeLogger();
  logger->Log("before");
  // Before EndBuffering nothing reaches the disk, so the temp file does not exist yet.
  EXPECT_FALSE(fs::exists(Temp(kPid))) << "buffered lines stay in memory";
  logger->EndBuffering();
  logger->Log("after");
  EXPECT_EQ(settings_.loer(), GetParam().written);
  EXPECT_EQ(ReadFile(Temp(kPid)),
            GetParam().written ? kTime + "before\r\n" + kTime + "after\r\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Matrix, FileLoggerBufferingTest,
                         ::testing::Values(BufferingCase{true, false, true},
                                           BufferingCase{false, false, false},
                                           BufferingCase{false, true, true},
                                           BufferingCase{true, true, true}));

// After buffering ends, each Log reads loer at that moment. A second EndBuffering leaves this
// unchanged.
TEST_F(FileLoggerTest, FollowsLoerAfterBufferingEnds) {
  auto logger = MakeLogger();
  logger->EndBuffering();
  settings_.set_loer(false);
  logger->Log("dropped");
  settings_.set_loer(true);
  logger->Log("kept");
  logger->EndBuffering();  // a second call changes nothing
  logger->Log("still kept");
  EXPECT_EQ(ReadFile(Temp(kPid)), kTime + "kept\r\n" + kTime + "still kept\r\n");
}

TEST_F(FileLoggerTest, EightThreadsWriteOnlyWholeLinesInOrder) {
  constexpr int kThreads = 8;
  constexpr int kLines = 1000;
  auto logger = MakeLogger();
  // The latch counts the main thread too, so all threads start together. The main thread then
  // waits until half the lines are logged before ending buffering, so the file mixes buffered and
  // direct lines.
  std::latch start(kThreads + 1);
  std::atomic<int> logged = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int n = 0; n < kLines; ++n) {
        logger->Log("thread " + std::to_string(t) + "<tab>line " + std::to_string(n));
        ++logged;
      }
    });
  }
  // The threads fill the buffer together; buffering ends half way, while they go on writing.
  start.arrive_and_wait();
  while (logged < kThreads * kLines / 2) std::this_thread::yield();
  logger->EndBuffering();
  for (auto& thread : threads) thread.join();

  std::istringstream lines(ReadFile(Temp(kPid)));
  std::map<int, int> next;
  int total = 0;
  for (std::string line; std::getline(lines, line, '\n'); ++total) {
    int t = -1;
    int n = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "09:05:04.032; thread %d line %d", &t, &n), 2) << line;
    const std::string label = "thread " + std::to_string(t);
    // Each line must be whole: the time, the label padded to 34 columns, and the number. The "\r"
    // stays because getline removed only "\n".
    EXPECT_EQ(line, kTime + label + std::string(34 - label.size(), ' ') + "line " +
                        std::to_string(n) + "\r");
    EXPECT_EQ(n, next[t]++);
  }
  EXPECT_EQ(total, kThreads * kLines);
}

// Destruction appends the temp file to the shared log after what was there and deletes it. A
// logger destroyed while still buffering adds nothing.
TEST_F(FileLoggerTest, DestructionMergesTheOwnFileAndDropsBufferedLines) {
  WriteFile(Shared(), "earlier run\r\n");
  {
    auto logger = MakeLogger();
    logger->EndBuffering();
    logger->Log("mine");
  }
  EXPECT_EQ(ReadFile(Shared()), "earlier run\r\n" + kTime + "mine\r\n");
  EXPECT_FALSE(fs::exists(Temp(kPid)));

  MakeLogger()->Log("never written");
  EXPECT_EQ(ReadFile(Shared()), "earlier run\r\n" + kTime + "mine\r\n");
}

class FileLoggerOrphanTest : public FileLoggerTest {
 protected:
  static constexpr int kLivePid = 2000;

  // The files left in the folder: one per case, each holding its own name as its line.
  void PlantFiles() {
    // The probe reports only kLivePid as running. Files 3001 and 3002 are of dead processes with
    // different ages, 3003 is of another machine, and 3004 is of another program name.
    probe_ = fakes::FakeProcessProbe({kLivePid});
    WriteFile(Shared(), "shared\r\n");
    Plant(Temp(kPid), 100);
    Plant(Temp(kLivePid), 100);
    Plant(Temp(3001), 300);
    Plant(Temp(3002), 200);
    Plant(dir_.Path() / TempLogFileName("kavalonix", 3003, "COTHERMACHINE000012AB"), 100);
    Plant(dir_.Path() / TempLogFileName("kxother", 3004, kMachine), 100);
  }

  static void Plant(const fs::path& path, long modified) {
    WriteFile(path, path.filename().string() + "\r\n");
    SetModified(path, modified);
  }
};

TEST_F(FileLoggerOrphanTest, MergesOnlyFilesOfDeadProcessesOldestFirst) {
  PlantFiles();
  const auto logger = MakeLogger();
  logger->CollectOrphanLogs();

  // Merged oldest first: 3002 (modified 200) before 3001 (300). The logger's own file and the
  // running process's file stay, despite their older time of 100.
  EXPECT_EQ(ReadFile(Shared()), "shared\r\n" + Temp(3002).filename().string() + "\r\n" +
                                    Temp(3001).filename().string() + "\r\n");
  EXPECT_FALSE(fs::exists(Temp(3001)));
  EXPECT_FALSE(fs::exists(Temp(3002)));
  EXPECT_TRUE(fs::exists(Temp(kPid)));
  EXPECT_TRUE(fs::exists(Temp(kLivePid))) << "a running process's file is never merged";
  EXPECT_TRUE(
      fs::exists(dir_.Path() / TempLogFileName("kavalonix", 3003, "COTHERMACHINE000012AB")));
  EXPECT_TRUE(fs::exists(dir_.Path() / TempLogFileName("kxother", 3004, kMachine)));
}

TEST_F(FileLoggerOrphanTest, CollectsNothingWhenLoggingIsOff) {
  PlantFiles();
  settings_.set_loer(false);
  // With loer off, no file of a dead process is merged and the shared log stays unchanged.
  MakeLogger(kPid + 1)->CollectOrphanLogs();
  EXPECT_EQ(ReadFile(Shared()), "shared\r\n");
  EXPECT_TRUE(fs::exists(Temp(3001)));
  EXPECT_TRUE(fs::exists(Temp(3002)));
}

TEST_F(FileLoggerTest, MergeLogSkipsTheSharedLogItself) {
  WriteFile(Shared(), "shared\r\n");
  const auto logger = MakeLogger();
  // A path that reaches the shared log through "." is also refused, and the file stays unchanged.
  EXPECT_FALSE(logger->MergeLog(Shared()));
  EXPECT_FALSE(logger->MergeLog(dir_.Path() / "." / "kavalonix_log.txt"));
  EXPECT_EQ(ReadFile(Shared()), "shared\r\n");
}

class SessionRecordTest : public FileLoggerTest {
 protected:
  // The constructor body runs after logger_ is built, so buffering ends at once and each session
  // result reaches the temp file. The expected paths show "<kennung>" replaced by consultant_id.
  SessionRecordTest() {
    logger_->EndBuffering();
    values_.consultant_id = "berater1";
  }

  std::string LogText() const { return ReadFile(Temp(kPid)); }

  void SetRecord(bool bzpe, std::string zlds, std::string zlsd, bool bzle, std::string zlcv,
                 std::string zlcd) {
    settings_.set_session_record(
        {bzpe, std::move(zlds), std::move(zlsd), bzle, std::move(zlcv), std::move(zlcd)});
  }

  std::unique_ptr<tFileLogger> logger_ = MakeLogger();
};

TEST_F(SessionRecordTest, WritesBothFilesWithHeaderOnceAndLogsEach) {
  // Both files are on with empty file names, which gives kxsession_<timestamp>.csv for single
  // sessions and kxsessions.csv for the shared file. The shared file gets the header only when it
  // is created, and "ä" is stored as 0xE4.
  SetRecord(true, (dir_.Path() / "single" / "<kennung>").string(), "", true,
            (dir_.Path() / "all").string(), "");
  logger_->WriteSessionRecord("contract no;user id;", "4711;berater1;");
  // Moving 1500 ms turns 04.032 into 05.532, which gives the second single file and its log lines
  // their own time.
  clock_.Advance(std::chrono::milliseconds(1500));
  logger_->WriteSessionRecord("contract no;user id;", "4711;zweiter;ä");

  const fs::path first = dir_.Path() / "single/berater1/kxsession_20240307090504032.csv";
  const fs::path second = dir_.Path() / "single/berater1/kxsession_20240307090505532.csv";
  const fs::path all = dir_.Path() / "all/kxsessions.csv";
  EXPECT_EQ(ReadFile(first), "4711;berater1;\r\n");
  EXPECT_EQ(ReadFile(second), "4711;zweiter;\xE4\r\n");
  EXPECT_EQ(ReadFile(all), "contract no;user id;\r\n4711;berater1;\r\n4711;zweiter;\xE4\r\n");
  EXPECT_EQ(LogText(), kTime + "Write Single Session Log '" + first.string() + "': OK\r\n" + kTime +
                           "Write CSV Log '" + all.string() + "': OK\r\n" +
                           "09:05:05.532; Write Single Session Log '" + second.string() +
                           "': OK\r\n" + "09:05:05.532; Write CSV Log '" + all.string() +
                           "': OK\r\n");
}

TEST_F(SessionRecordTest, EmptyFolderMeansTheProgramFolder) {
  // An empty folder means exe_directory. The expected name shows the file-name placeholders
  // replaced by "kavalonix" and "4711".
  SetRecord(true, "", "<exename>-<vertragsnr>.csv", false, "", "");
  logger_->WriteSessionRecord("h", "r");
  EXPECT_EQ(ReadFile(dir_.Path() / "kavalonix-4711.csv"), "r\r\n");
}

TEST_F(SessionRecordTest, ReportsFolderAndWriteFailures) {
  // A plain file named "plain" keeps a folder from being made below it, and a folder named
  // taken.csv makes the CSV write fail. Both failures are logged, and only the folder case gives
  // its reason.
  WriteFile(dir_.Path() / "plain", "x");
  fs::create_directories(dir_.Path() / "all" / "taken.csv");
  SetRecord(true, (dir_.Path() / "plain" / "below").string(), "", true,
            (dir_.Path() / "all").string(), "taken.csv");
  logger_->WriteSessionRecord("h", "r");
  EXPECT_EQ(LogText(), kTime + "Write Single Session Log '" +
                           (dir_.Path() / "plain/below/kxsession_20240307090504032.csv").string() +
                           "': Error (Directory could not be created)\r\n" + kTime +
                           "Write CSV Log '" + (dir_.Path() / "all/taken.csv").string() +
                           "': Error\r\n");
}

TEST_F(SessionRecordTest, WritesNothingWhenBothFilesAreOff) {
  // With both switches off, nothing is written and nothing is logged, even though the folders
  // exist.
  SetRecord(false, dir_.Path().string(), "", false, dir_.Path().string(), "");
  logger_->WriteSessionRecord("h", "r");
  EXPECT_EQ(LogText(), "");
  EXPECT_FALSE(fs::exists(dir_.Path() / "kxsessions.csv"));
}

}  // namespace
}  // namespace kx::log

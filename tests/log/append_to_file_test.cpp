/*
 * Checks AppendToFile from separate processes: four forked children each append 300 lines to one
 * file. The parent then reads the file back and checks that every line is whole and that each
 * writer's lines come in order. A second test checks that a new file gets mode 0600, that appends
 * add up, and that a missing folder or a folder given as the target returns false.
 */
#include "log/append_to_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>

#include "platform/private_temp_dir.h"
#include "test_files.h"

namespace kx::log {
namespace {

namespace fs = std::filesystem;

// A line that tells its writer and number and is long enough to need more than one page when
// lines interleave.
std::string Line(int writer, int number) {
  return "writer " + std::to_string(writer) + " line " + std::to_string(number) + " " +
         std::string(static_cast<std::size_t>(100 + number % 300),
                     static_cast<char>('a' + writer % 26)) +
         "\r\n";
}

TEST(AppendToFileTest, ConcurrentProcessesNeverSplitALine) {
  platform::PrivateTempDir dir;
  const fs::path file = dir.Path() / "shared.txt";
  constexpr int kWriters = 4;
  constexpr int kLines = 300;
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = ::fork();
    if (child == 0) {
      bool ok = true;
      // Writing "&& ok" after the call keeps appending after a failure, so every line is tried,
      // and exit code 1 reports any failure.
      for (int n = 0; n < kLines; ++n) ok = AppendToFile(file, Line(writer, n)) && ok;
      ::_exit(ok ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // Every line is one that was written, and each writer's lines come in order.
  std::istringstream lines(fakes::ReadFile(file));
  std::map<int, int> next;
  int total = 0;
  for (std::string line; std::getline(lines, line, '\n'); ++total) {
    int writer = -1;
    int number = -1;
    // getline drops only the "\n", so appending it again must give back exactly the "\r\n"-ended
    // line that was written.
    ASSERT_EQ(std::sscanf(line.c_str(), "writer %d line %d", &writer, &number), 2) << line;
    ASSERT_EQ(line + "\n", Line(writer, number));
    // The map starts each writer at 0, so its lines must read 0, 1, 2, … with no gap or repeat.
    EXPECT_EQ(number, next[writer]++);
  }
  EXPECT_EQ(total, kWriters * kLines);
}

TEST(AppendToFileTest, CreatesPrivateFileAndReportsFailure) {
  platform::PrivateTempDir dir;
  const fs::path file = dir.Path() / "new.txt";
  EXPECT_TRUE(AppendToFile(file, "a"));
  EXPECT_TRUE(AppendToFile(file, "b\r\n"));
  EXPECT_EQ(fakes::ReadFile(file), "ab\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_FALSE(AppendToFile(dir.Path() / "missing" / "x.txt", "a"));
  EXPECT_FALSE(AppendToFile(dir.Path(), "a"));  // a folder
}

}  // namespace
}  // namespace kx::log

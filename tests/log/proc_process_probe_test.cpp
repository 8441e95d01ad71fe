#include "log/proc_process_probe.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/private_temp_dir.h"
#include "test_files.h"

namespace kx::log {
namespace {

namespace fs = std::filesystem;
using fakes::WriteFile;

// A stand-in for /proc: <root>/<pid>/exe links and comm files, and <root>/self.
class FakeProcTest : public ::testing::Test {
 protected:
  void Process(const std::string& pid, const std::string& exe, const std::string& comm) {
    const fs::path process = root_.Path() / pid;
    fs::create_directory(process);
    if (!exe.empty()) fs::create_symlink(exe, process / "exe");
    if (!comm.empty()) WriteFile(process / "comm", comm + "\n");
  }

  platform::PrivateTempDir root_;
};

TEST_F(FakeProcTest, ComparesExecutableThenCommandName) {
  Process("self", "/usr/bin/kavalonix", "kavalonix");
  Process("10", "/usr/bin/kavalonix", "kavalonix");
  Process("11", "/usr/bin/kavalonix (deleted)", "kavalonix");  // replaced by an update
  Process("12", "/opt/old/kavalonix", "kavalonix");            // another copy, same name
  Process("13", "/usr/bin/bash", "bash");                      // the id went to another program
  Process("14", "", "kavalonix");                              // exe unreadable
  Process("15", "", "");                                       // nothing readable: in doubt
  const ProcProcessProbe probe(root_.Path());

  EXPECT_TRUE(probe.IsRunningSameProgram(10));
  EXPECT_TRUE(probe.IsRunningSameProgram(11));
  EXPECT_TRUE(probe.IsRunningSameProgram(12));
  EXPECT_FALSE(probe.IsRunningSameProgram(13));
  EXPECT_TRUE(probe.IsRunningSameProgram(14));
  EXPECT_TRUE(probe.IsRunningSameProgram(15));
  EXPECT_FALSE(probe.IsRunningSameProgram(16));  // gone
  EXPECT_FALSE(probe.IsRunningSameProgram(0));
  EXPECT_FALSE(probe.IsRunningSameProgram(-1));
}

TEST(ProcProcessProbeTest, FindsItselfInTheRealProc) {
  const ProcProcessProbe probe;
  EXPECT_TRUE(probe.IsRunningSameProgram(static_cast<int>(::getpid())));
  // The parent (the shell or ctest) runs another program.
  EXPECT_FALSE(probe.IsRunningSameProgram(static_cast<int>(::getppid())));
}

TEST(ProcProcessProbeTest, AReapedChildIsGone) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(ProcProcessProbe().IsRunningSameProgram(static_cast<int>(child)));
}

}  // namespace
}  // namespace kx::log

/*
 * Tests how orphaned temporary logs are chosen: temporary files in a folder whose owner process is
 * gone, for this program on this machine. The fixture writes files named by TempLogFileName and
 * lists them with ListLogFiles. It then passes them to SelectOrphanLogs with the identity
 * (kavalonix, kOwnPid, kMachine) and a fake probe that reports only kLivePid as running.
 */
#include "log/orphan_logs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "log/log_file_names.h"
#include "log/testing/log_fakes.h"
#include "platform/private_temp_dir.h"
#include "test_files.h"

namespace kx::log {
namespace {

namespace fs = std::filesystem;
using fakes::SetModified;
using fakes::WriteFile;

// The fake probe does not list kOwnPid as running, yet the test expects this process's own file
// never to be an orphan.
constexpr int kOwnPid = 100;
constexpr int kLivePid = 200;
const std::string kMachine = "CMACHINE0001000012AB";

class OrphanLogsTest : public ::testing::Test {
 protected:
  // Creates a one-line temporary log for the given owner and returns its path.
  fs::path Temp(int pid, const std::string& machine = kMachine,
                const std::string& program = "kavalonix") {
    const fs::path path = dir_.Path() / TempLogFileName(program, pid, machine);
    WriteFile(path, "line\r\n");
    return path;
  }

  std::vector<fs::path> Select() {
    return SelectOrphanLogs(ListLogFiles(dir_.Path()), {"kavalonix", kOwnPid, kMachine}, probe_);
  }

  platform::PrivateTempDir dir_;
  fakes::FakeProcessProbe probe_{{kLivePid}};
};

TEST_F(OrphanLogsTest, OnlyFilesOfDeadProcessesOfThisProgramOnThisMachineAreOrphans) {
  Temp(kOwnPid);
  Temp(kLivePid);
  const fs::path dead = Temp(300);
  Temp(301, "COTHERMACHINE0000012AB");
  Temp(302, kMachine, "kavalonix2");
  Temp(303, kMachine, "other");
  WriteFile(dir_.Path() / "kavalonix_log.txt", "shared\r\n");
  // The changed extension means this file is not a temporary log at all.
  WriteFile(dir_.Path() / "kavalonix_tmp304$pCMACHINE0001000012AB_log.tx_", "renamed\r\n");
  // A link named like an orphan is never followed into whatever it points at.
  fs::create_symlink(dead, dir_.Path() / TempLogFileName("kavalonix", 305, kMachine));

  // Only process 300 qualifies. 100 is this process and 200 is alive; 301 is another machine; 302
  // and 303 are other programs; 305 is a link.
  EXPECT_EQ(Select(), std::vector<fs::path>{dead});
}

// Orphans are ordered by modification time. Equal times are ordered by path, so pid 330 comes
// before pid 340 even though it was created later.
TEST_F(OrphanLogsTest, OrphansComeOldestFirstThenByPath) {
  const fs::path newest = Temp(310);
  const fs::path oldest = Temp(320);
  const fs::path tie_b = Temp(340);
  const fs::path tie_a = Temp(330);
  SetModified(newest, 3000);
  SetModified(oldest, 1000);
  SetModified(tie_a, 2000);
  SetModified(tie_b, 2000);

  EXPECT_EQ(Select(), (std::vector<fs::path>{oldest, tie_a, tie_b, newest}));
}

TEST_F(OrphanLogsTest, MissingFolderListsNothing) {
  // A missing folder gives an empty list rather than an error.
  EXPECT_TRUE(ListLogFiles(dir_.Path() / "missing").empty());
}

}  // namespace
}  // namespace kx::log

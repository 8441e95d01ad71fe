// The merge lock and moving a temporary file into the shared log.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "log/log_merge.h"
#include "log/merge_lock.h"
#include "platform/private_temp_dir.h"
#include "test_files.h"

namespace kx::log {
namespace {

namespace fs = std::filesystem;
using fakes::ReadFile;
using fakes::WriteFile;
using std::chrono::milliseconds;

// A MergeLock holds the lock for its whole lifetime, and Held() reports whether it was taken
// within the given wait.
TEST(MergeLockTest, ExcludesEveryOtherHolderUntilReleased) {
  platform::PrivateTempDir dir;
  const fs::path lock_file = dir.Path() / "kavalonix_log.lock";
  {
    const MergeLock first(lock_file, milliseconds(0));
    ASSERT_TRUE(first.Held());
    // A second lock in the same process fails both at once and after a 30 ms wait, so exclusion
    // holds inside one process too, not only between processes.
    EXPECT_FALSE(MergeLock(lock_file, milliseconds(0)).Held());
    EXPECT_FALSE(MergeLock(lock_file, milliseconds(30)).Held());

    // Another process is excluded just the same.
    const pid_t child = ::fork();
    // The child exits with 0 when it could not take the lock, so a zero status proves exclusion
    // across processes. _exit keeps the child from running the parent's test teardown.
    if (child == 0) ::_exit(MergeLock(lock_file, milliseconds(0)).Held() ? 1 : 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Once first leaves its scope the lock is free again.
  EXPECT_TRUE(MergeLock(lock_file, milliseconds(0)).Held());
  // A lock file whose folder is missing can never be held.
  EXPECT_FALSE(MergeLock(dir.Path() / "missing" / "x.lock", milliseconds(0)).Held());
}

class LogMergeTest : public ::testing::Test {
 protected:
  fs::path Path(const char* name) const { return dir_.Path() / name; }
  platform::PrivateTempDir dir_;
};

TEST_F(LogMergeTest, AppendsTheTemporaryFileAndDeletesIt) {
  WriteFile(Path("tmp_log.txt"), "b1\r\nb2\r\n");
  WriteFile(Path("shared_log.txt"), "a1\r\n");
  // The temporary file's lines are appended after the existing ones, and the temporary file is
  // removed on success.
  EXPECT_TRUE(MergeIntoSharedLog(Path("tmp_log.txt"), Path("shared_log.txt")));
  EXPECT_EQ(ReadFile(Path("shared_log.txt")), "a1\r\nb1\r\nb2\r\n");
  EXPECT_FALSE(fs::exists(Path("tmp_log.txt")));

  // A missing shared log is created.
  WriteFile(Path("tmp_log.txt"), "c\r\n");
  EXPECT_TRUE(MergeIntoSharedLog(Path("tmp_log.txt"), Path("new_log.txt")));
  EXPECT_EQ(ReadFile(Path("new_log.txt")), "c\r\n");
}

// The hard link and the symlink both resolve to the shared log. Merging any of them into it must
// return false and leave every file in place.
TEST_F(LogMergeTest, NeverCopiesTheSharedLogOntoItself) {
  WriteFile(Path("shared_log.txt"), "a\r\n");
  fs::create_hard_link(Path("shared_log.txt"), Path("alias_log.txt"));
  fs::create_symlink(Path("shared_log.txt"), Path("link_log.txt"));

  EXPECT_FALSE(MergeIntoSharedLog(Path("shared_log.txt"), Path("shared_log.txt")));
  EXPECT_FALSE(MergeIntoSharedLog(Path("alias_log.txt"), Path("shared_log.txt")));
  EXPECT_FALSE(MergeIntoSharedLog(Path("link_log.txt"), Path("shared_log.txt")));
  // A missing temporary file fails as well, and the shared log stays unchanged.
  EXPECT_FALSE(MergeIntoSharedLog(Path("missing_log.txt"), Path("shared_log.txt")));
  EXPECT_EQ(ReadFile(Path("shared_log.txt")), "a\r\n");
  EXPECT_TRUE(fs::exists(Path("alias_log.txt")));
  EXPECT_TRUE(fs::exists(Path("link_log.txt")));
}

TEST_F(LogMergeTest, AFailedCopyLeavesBothFilesAsTheyWere) {
  const std::string shared_text = "old line\r\n";
  WriteFile(Path("shared_log.txt"), shared_text);
  WriteFile(Path("tmp_log.txt"), std::string(200, 'x'));

  // The child may grow files only a little past the shared log, so the copy stops half way.
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit is 10 + 50 = 60 bytes, so only 50 of the 200 bytes fit. Ignoring SIGXFSZ makes the
    // oversized write fail with an error instead of killing the child.
    const rlimit limit{shared_text.size() + 50, shared_text.size() + 50};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(MergeIntoSharedLog(Path("tmp_log.txt"), Path("shared_log.txt")) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // An exit status of 0 means MergeIntoSharedLog returned false.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // After the partial copy, the shared log is back to its old text and the temporary file is
  // untouched.
  EXPECT_EQ(ReadFile(Path("shared_log.txt")), shared_text);
  EXPECT_EQ(ReadFile(Path("tmp_log.txt")), std::string(200, 'x'));
}

}  // namespace
}  // namespace kx::log

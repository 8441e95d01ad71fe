/*
 * Tests PrivateTempDir and RemoveTree. PrivateTempDir makes a prefixed folder with mode 0700 under
 * TMPDIR, or under /tmp when TMPDIR is unset or empty, and deletes it with its contents on
 * destruction or Remove. A moved-from PrivateTempDir leaves the folder alone. RemoveTree deletes a
 * tree while leaving the targets of links inside it intact. Every test works inside its own
 * sandbox folder and points TMPDIR into it; TearDown restores the old value.
 */
#include "platform/private_temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/remove_tree.h"

namespace kx::platform {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every test gets a sandbox of its own and sets TMPDIR inside it; TMPDIR is restored afterwards.
class PrivateTempDirTest : public ::testing::Test {
 protected:
  void SetTmpdir(const char* value) {
    if (value != nullptr) {
      setenv("TMPDIR", value, 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  void TearDown() override { SetTmpdir(saved_ ? saved_->c_str() : nullptr); }

  // A tree holding a file, a nested folder, and links to a file and a folder that lie outside
  // it; the test deletes `tree` and checks that the outside targets survive.
  void BuildTreeWithLinksOut(const fs::path& tree) {
    fs::create_directories(tree / "sub" / "deeper");
    WriteFile(tree / "file.txt", "inside");
    WriteFile(tree / "sub" / "deeper" / "file.txt", "inside");
    fs::create_directories(outside_ / "folder");
    WriteFile(outside_ / "target.txt", "keep me");
    WriteFile(outside_ / "folder" / "kept.txt", "keep me too");
    fs::create_symlink(outside_ / "target.txt", tree / "link-to-file");
    fs::create_directory_symlink(outside_ / "folder", tree / "link-to-folder");
    fs::create_directory_symlink(outside_ / "folder", tree / "sub" / "deeper" / "link");
  }

  void ExpectOutsideIntact() {
    EXPECT_EQ(ReadFile(outside_ / "target.txt"), "keep me");
    EXPECT_EQ(ReadFile(outside_ / "folder" / "kept.txt"), "keep me too");
  }

  std::optional<std::string> saved_ =
      getenv("TMPDIR") != nullptr ? std::optional<std::string>(getenv("TMPDIR")) : std::nullopt;
  // Made with the TMPDIR the process had, before any test changes it; outside_ is declared after
  // it because members initialise in declaration order and outside_ needs its path.
  PrivateTempDir sandbox_{"kx-platform-test-"};
  fs::path outside_ = sandbox_.Path() / "outside";
};

TEST_F(PrivateTempDirTest, CreatesAPrivateFolderUnderTmpdirAndRemovesItAtTheEnd) {
  const fs::path base = sandbox_.Path() / "base";
  fs::create_directory(base);
  SetTmpdir(base.c_str());
  fs::path made;
  {
    // The inner scope ends dir's life, so the checks after it see what the destructor left.
    const PrivateTempDir dir("job-");
    made = dir.Path();
    EXPECT_EQ(made.parent_path(), base);
    EXPECT_EQ(made.filename().string().rfind("job-", 0), 0u) << made;
    struct stat status {};
    ASSERT_EQ(lstat(made.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Masking with 07777 drops the file-type bits, so the permission, setuid, setgid and sticky
    // bits must be exactly owner-only access.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    BuildTreeWithLinksOut(made);
  }
  // symlink_status does not follow links, so a dangling link left behind would still count as
  // existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
  ExpectOutsideIntact();
}

TEST_F(PrivateTempDirTest, FallsBackToTmpWhenTmpdirIsUnsetOrEmpty) {
  // The cast gives the initializer list the one element type const char*, so nullptr and "" can
  // share it.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SetTmpdir(value);
    const PrivateTempDir dir;
    EXPECT_EQ(dir.Path().parent_path(), fs::path("/tmp"));
    EXPECT_EQ(dir.Path().filename().string().rfind("kavalonix-", 0), 0u) << dir.Path();
  }
}

TEST_F(PrivateTempDirTest, RemoveDeletesNowAndMovingHandsOverTheFolder) {
  std::optional<PrivateTempDir> first(std::in_place, "move-");
  const fs::path made = first->Path();
  PrivateTempDir second(std::move(*first));
  first.reset();  // the moved-from object must not delete the folder
  ASSERT_TRUE(fs::is_directory(made));
  EXPECT_EQ(second.Path(), made);

  BuildTreeWithLinksOut(made);
  second.Remove();
  EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
  EXPECT_TRUE(second.Path().empty());
  ExpectOutsideIntact();
}

TEST_F(PrivateTempDirTest, ReportsABadPrefixAndAMissingBase) {
  EXPECT_THROW(PrivateTempDir("a/b"), std::invalid_argument);
  const fs::path missing = sandbox_.Path() / "missing";
  SetTmpdir(missing.c_str());
  // A missing base is reported as system_error with no_such_file_or_directory, and its message
  // includes the missing path.
  try {
    PrivateTempDir dir;
    ADD_FAILURE() << "made " << dir.Path();
  } catch (const std::system_error& e) {
    EXPECT_TRUE(e.code() == std::errc::no_such_file_or_directory) << e.what();
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

// RemoveTree on its own: links as the top-level path, plain files, paths that do not exist, and a
// folder it may not empty.
using RemoveTreeTest = PrivateTempDirTest;

TEST_F(RemoveTreeTest, RemovesALinkOrFileGivenDirectlyAndIgnoresAMissingPath) {
  BuildTreeWithLinksOut(sandbox_.Path() / "tree");
  const fs::path link = sandbox_.Path() / "tree" / "link-to-folder";
  // Given a link as the path, RemoveTree deletes the link itself; the folder it points to keeps
  // its file.
  RemoveTree(link);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  ExpectOutsideIntact();

  const fs::path file = sandbox_.Path() / "tree" / "file.txt";
  RemoveTree(file);
  EXPECT_FALSE(fs::exists(file));

  EXPECT_NO_THROW(RemoveTree(sandbox_.Path() / "never-made"));
}

TEST_F(RemoveTreeTest, ReportsTheEntryItCannotRemove) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  const fs::path locked = sandbox_.Path() / "locked";
  fs::create_directory(locked);
  WriteFile(locked / "stuck.txt", "x");
  // With read and execute but no write on the folder, its entries cannot be unlinked, so
  // RemoveTree must fail on stuck.txt and name it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  try {
    RemoveTree(locked);
    ADD_FAILURE() << "removed a folder without write permission";
  } catch (const std::system_error& e) {
    EXPECT_TRUE(e.code() == std::errc::permission_denied) << e.what();
    EXPECT_NE(std::string(e.what()).find("stuck.txt"), std::string::npos) << e.what();
  }
  fs::permissions(locked, fs::perms::owner_all);  // so the sandbox can go
}

}  // namespace
}  // namespace kx::platform

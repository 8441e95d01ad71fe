/*
 * Tests how the default log folder is derived from an environment lookup, how the real process
 * environment is read, and how folders are created with owner-only permissions. The Environment
 * helper turns a fixed map into an EnvironmentLookup, so DefaultLogDirectory can be checked
 * without touching the process environment. Only ReadsTheProcessEnvironment uses the real
 * environment, through setenv and unsetenv.
 */
#include "log/log_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/private_temp_dir.h"

namespace kx::log {
namespace {

namespace fs = std::filesystem;

// Builds a lookup that owns the map by move, so it can outlive its argument. The std::less<>
// comparator lets find take a string_view directly, and a missing name yields nullopt rather than
// an empty string.
EnvironmentLookup Environment(std::map<std::string, std::string, std::less<>> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

TEST(LogDirectoryTest, PrefersTheXdgStateFolderOverHome) {
  EXPECT_EQ(DefaultLogDirectory(Environment({{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}})),
            fs::path("/s/kavalonix"));
  EXPECT_EQ(DefaultLogDirectory(Environment({{"HOME", "/h"}})),
            fs::path("/h/.local/state/kavalonix"));
  // Relative and empty values are ignored, as the XDG rules ask.
  EXPECT_EQ(DefaultLogDirectory(Environment({{"XDG_STATE_HOME", "rel"}, {"HOME", "/h"}})),
            fs::path("/h/.local/state/kavalonix"));
  EXPECT_EQ(DefaultLogDirectory(Environment({{"XDG_STATE_HOME", ""}, {"HOME", "/h"}})),
            fs::path("/h/.local/state/kavalonix"));
  // A relative HOME is rejected just like a relative XDG_STATE_HOME. With no usable variable at
  // all, the result is an empty path.
  EXPECT_EQ(DefaultLogDirectory(Environment({{"HOME", "h"}})), fs::path());
  EXPECT_EQ(DefaultLogDirectory(Environment({})), fs::path());
}

TEST(LogDirectoryTest, ReadsTheProcessEnvironment) {
  ::setenv("KX_LOG_TEST_VARIABLE", "value", 1);
  EXPECT_EQ(ProcessEnvironment("KX_LOG_TEST_VARIABLE"), "value");
  ::unsetenv("KX_LOG_TEST_VARIABLE");
  EXPECT_EQ(ProcessEnvironment("KX_LOG_TEST_VARIABLE"), std::nullopt);
}

TEST(LogDirectoryTest, CreatesMissingFoldersPrivately) {
  platform::PrivateTempDir dir;
  const fs::path folder = dir.Path() / "state" / "kavalonix";
  ASSERT_TRUE(CreatePrivateDirectory(folder));
  // Both the intermediate state folder and the final folder are checked, so every level created on
  // the way must get mode 0700, not only the last one.
  for (const fs::path& made : {dir.Path() / "state", folder}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    // Masking with 0777 drops the file type bits and leaves only the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  // A trailing slash on a folder that already exists still counts as success.
  EXPECT_TRUE(CreatePrivateDirectory(folder.string() + "/"));  // exists already

  std::ofstream(dir.Path() / "file") << "x";
  // A regular file at the path, or a regular file as one of its parents, makes creation fail, and
  // so does an empty path.
  EXPECT_FALSE(CreatePrivateDirectory(dir.Path() / "file"));
  EXPECT_FALSE(CreatePrivateDirectory(dir.Path() / "file" / "below"));
  EXPECT_FALSE(CreatePrivateDirectory(fs::path()));
}

}  // namespace
}  // namespace kx::log

/*
 * Checks that RemoveProgramFile unlinks a plain file or a symbolic link inside a private temporary
 * directory. It returns an empty error_code on success and the failure's code otherwise.
 */
#include "sysutil/program_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "platform/private_temp_dir.h"

namespace kx::sysutil {
namespace {

TEST(RemoveProgramFile, UnlinksTheFileAndReportsFailures) {
  const platform::PrivateTempDir dir;
  const std::filesystem::path program = dir.Path() / "kavalonix";
  std::ofstream(program) << "binary";

  EXPECT_FALSE(RemoveProgramFile(program));
  EXPECT_FALSE(std::filesystem::exists(program));
  // A second removal finds nothing and reports ENOENT.
  EXPECT_EQ(RemoveProgramFile(program), std::error_code(ENOENT, std::generic_category()));

  const std::filesystem::path folder = dir.Path() / "folder";
  std::filesystem::create_directory(folder);
  // A directory is not removed: the call returns an error and the folder stays.
  EXPECT_TRUE(RemoveProgramFile(folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(RemoveProgramFile, RemovesALinkButNotItsTarget) {
  const platform::PrivateTempDir dir;
  const std::filesystem::path target = dir.Path() / "target";
  std::ofstream(target) << "binary";
  const std::filesystem::path link = dir.Path() / "link";
  std::filesystem::create_symlink(target, link);

  // Only the link goes; the file it points to stays.
  EXPECT_FALSE(RemoveProgramFile(link));
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace kx::sysutil

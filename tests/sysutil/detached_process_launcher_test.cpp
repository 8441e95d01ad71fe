/*
 * Checks that DetachedProcessLauncher::Start runs a program from an argument list, taking the
 * first entry as the program, and returns false when it cannot start it.
 */
#include "sysutil/detached_process_launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/private_temp_dir.h"

namespace kx::sysutil {
namespace {

TEST(DetachedProcessLauncher, PassesEachArgumentUnchangedWithoutAShell) {
  const platform::PrivateTempDir dir;
  const std::filesystem::path fifo = dir.Path() / "out";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  DetachedProcessLauncher launcher;
  // sh sees the fourth entry as $0 and the rest as $1 to $3, so the quote, semicolon and $(...)
  // text reach printf as plain data.
  ASSERT_TRUE(launcher.Start({"sh", "-c", "printf '%s|%s' \"$1\" \"$2\" > \"$3\"", "sh",
                              "a b;$(id)", "'\"*", fifo.string()}));
  // Opening the FIFO waits for the started program to open its end, so no polling is needed.
  std::ifstream in(fifo, std::ios::binary);
  const std::string got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(got, "a b;$(id)|'\"*");
}

TEST(DetachedProcessLauncher, ReportsWhatCouldNotBeStarted) {
  const platform::PrivateTempDir dir;
  const std::filesystem::path plain = dir.Path() / "not-executable";
  std::ofstream(plain) << "#!/bin/sh\n";
  ASSERT_EQ(::chmod(plain.c_str(), 0600), 0);

  DetachedProcessLauncher launcher;
  EXPECT_FALSE(launcher.Start({}));
  EXPECT_FALSE(launcher.Start({""}));
  EXPECT_FALSE(launcher.Start({"kx-no-such-program-anywhere"}));
  EXPECT_FALSE(launcher.Start({(dir.Path() / "missing").string()}));
  // A file without execute permission fails like a missing one, and so does a directory on the
  // next line.
  EXPECT_FALSE(launcher.Start({plain.string()}));
  EXPECT_FALSE(launcher.Start({dir.Path().string()}));
  EXPECT_TRUE(launcher.Start({"true"}));
}

}  // namespace
}  // namespace kx::sysutil

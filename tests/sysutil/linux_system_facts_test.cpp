/*
 * Checks LinuxSystemFacts. Built with a root folder, ReadSystemFile reads absolute system paths
 * beneath that root, returning empty text for an empty file and nullopt for missing files,
 * folders, FIFOs and files over kMaxSystemFileSize. Built without one, it reads the running
 * system.
 */
#include "sysutil/linux_system_facts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/private_temp_dir.h"

namespace kx::sysutil {
namespace {

class LinuxSystemFactsFiles : public ::testing::Test {
 protected:
  // Creates missing parent folders first, so any relative path can be written.
  void Write(const std::string& relative, const std::string& content) {
    const std::filesystem::path path = root_.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  platform::PrivateTempDir root_;
  // Declared after root_, so the folder exists before facts_ is built from its path.
  LinuxSystemFacts facts_{root_.Path()};
};

TEST_F(LinuxSystemFactsFiles, ReadsRegularFilesUnderTheRoot) {
  Write("etc/os-release", "NAME=Test\n");
  EXPECT_EQ(facts_.ReadSystemFile("/etc/os-release"), "NAME=Test\n");
  EXPECT_EQ(facts_.ReadSystemFile("/etc/machine-id"), std::nullopt);
  Write("etc/empty", "");
  EXPECT_EQ(facts_.ReadSystemFile("/etc/empty"), "");
}

TEST_F(LinuxSystemFactsFiles, RefusesOversizedFilesFoldersAndFifos) {
  Write("etc/limit", std::string(SystemFacts::kMaxSystemFileSize, 'x'));
  // Exactly kMaxSystemFileSize bytes are still read; one byte more is refused.
  EXPECT_EQ(facts_.ReadSystemFile("/etc/limit")->size(), SystemFacts::kMaxSystemFileSize);
  Write("etc/large", std::string(SystemFacts::kMaxSystemFileSize + 1, 'x'));
  EXPECT_EQ(facts_.ReadSystemFile("/etc/large"), std::nullopt);
  EXPECT_EQ(facts_.ReadSystemFile("/etc"), std::nullopt);
  // A FIFO with no writer would block a plain read for ever.
  ASSERT_EQ(::mkfifo((root_.Path() / "etc/fifo").c_str(), 0600), 0);
  EXPECT_EQ(facts_.ReadSystemFile("/etc/fifo"), std::nullopt);
}

TEST(LinuxSystemFacts, ReadsTheRunningSystem) {
  const LinuxSystemFacts facts;
  const std::optional<KernelInfo> kernel = facts.Kernel();
  ASSERT_TRUE(kernel);
  EXPECT_EQ(kernel->sysname, "Linux");
  EXPECT_FALSE(kernel->release.empty());
  EXPECT_TRUE(facts.HostName());
  const std::optional<std::filesystem::path> program = facts.ProgramFilePath();
  ASSERT_TRUE(program);
  // The program path is the path of this test binary.
  EXPECT_EQ(program->filename(), "sysutil_tests");
  for (const NetworkAdapter& adapter : facts.NetworkAdapters()) {
    EXPECT_FALSE(adapter.name.empty());
    if (adapter.name == "lo") {
      // Only lo must carry the loopback flag; other adapters are not checked for it.
      EXPECT_TRUE(adapter.loopback);
    }
  }
}

}  // namespace
}  // namespace kx::sysutil

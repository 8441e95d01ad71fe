#pragma once
// SystemFacts read from a Linux system: gethostname(2), the password database, uname(2),
// getifaddrs(3), files under a root folder, and /proc/self/exe.

#include <filesystem>

#include "sysutil/system_facts.h"

namespace kx::sysutil {

class LinuxSystemFacts final : public SystemFacts {
 public:
  // ReadSystemFile() looks up its absolute paths under root, so tests can lay out their own
  // "/etc" in a temporary folder; the program passes "/". The other facts always come from the
  // running system.
  explicit LinuxSystemFacts(std::filesystem::path root = "/");

  std::optional<std::string> HostName() const override;
  std::optional<std::string> EffectiveUserName() const override;
  std::optional<KernelInfo> Kernel() const override;
  std::vector<NetworkAdapter> NetworkAdapters() const override;
  // Reads only regular files (a FIFO or device in their place is refused, so a read never blocks).
  std::optional<std::string> ReadSystemFile(const std::string& path) const override;
  std::optional<std::filesystem::path> ProgramFilePath() const override;

 private:
  std::filesystem::path root_;
};

}  // namespace kx::sysutil

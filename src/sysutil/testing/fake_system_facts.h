/*
 * A test double in which each SystemFacts answer is the matching public field, preset to a
 * plausible Linux host so that a test changes only what it checks.
 */
#pragma once
// SystemFacts that answer from public fields the test fills in.

#include <map>

#include "sysutil/system_facts.h"

namespace kx::sysutil {

struct FakeSystemFacts final : SystemFacts {
  std::optional<std::string> host_name = "pc1";
  std::optional<std::string> user_name = "anna";
  std::optional<KernelInfo> kernel = KernelInfo{"Linux", "6.1.0-18-amd64", "#1 SMP", "x86_64"};
  std::vector<NetworkAdapter> adapters;
  std::map<std::string, std::string> files;  // absolute path -> content
  std::optional<std::filesystem::path> program_file = "/opt/kavalonix/kavalonix";

  std::optional<std::string> HostName() const override { return host_name; }
  std::optional<std::string> EffectiveUserName() const override { return user_name; }
  std::optional<KernelInfo> Kernel() const override { return kernel; }
  std::vector<NetworkAdapter> NetworkAdapters() const override { return adapters; }
  // Only an exact key matches, so a path that differs by a trailing slash gives nothing, as a
  // missing file would; kMaxSystemFileSize is not applied to the stored content.
  std::optional<std::string> ReadSystemFile(const std::string& path) const override {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::filesystem::path> ProgramFilePath() const override { return program_file; }
};

}  // namespace kx::sysutil

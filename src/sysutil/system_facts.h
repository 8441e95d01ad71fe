#pragma once
// The raw facts about the local computer that the system utilities turn into texts: names, the
// kernel, network adapters, a few small system files and the program's own file. Everything that
// reads the system goes through this interface, so that the functions that shape the texts can be
// tested with a fake (sysutil/testing/fake_system_facts.h).
//
// The program creates one LinuxSystemFacts (linux_system_facts.h) at start and hands it down.
// Every method reads the system afresh; nothing is cached. Implementations must be safe to call
// from any thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kx::sysutil {

// The fields of uname(2).
struct KernelInfo {
  std::string sysname;  // "Linux"
  std::string release;  // "6.1.0-18-amd64"
  std::string version;  // "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"
  std::string machine;  // "x86_64"
};

// One network interface as getifaddrs(3) reports it, in the system's order.
struct NetworkAdapter {
  std::string name;                            // "eth0"
  std::vector<std::uint8_t> hardware_address;  // link-layer address; empty when it has none
  std::vector<std::string> ipv4_addresses;     // dotted, in the system's order
  bool up = false;                             // IFF_UP
  bool loopback = false;                       // IFF_LOOPBACK
};

class SystemFacts {
 public:
  virtual ~SystemFacts() = default;

  // gethostname(2), or nothing when it fails.
  virtual std::optional<std::string> HostName() const = 0;

  // The name of the effective user from the password database, or nothing when there is none.
  virtual std::optional<std::string> EffectiveUserName() const = 0;

  // uname(2), or nothing when it fails.
  virtual std::optional<KernelInfo> Kernel() const = 0;

  // Every interface with its addresses; empty when the list cannot be read.
  virtual std::vector<NetworkAdapter> NetworkAdapters() const = 0;

  // The content of a small system file named by its absolute path ("/etc/os-release"), or
  // nothing when it is missing, unreadable or larger than kMaxSystemFileSize.
  virtual std::optional<std::string> ReadSystemFile(const std::string& path) const = 0;

  // The full path of the running program's file, or nothing when it cannot be read.
  virtual std::optional<std::filesystem::path> ProgramFilePath() const = 0;

  // Larger files are not what the callers look for (os-release, machine-id) and are refused.
  static constexpr std::size_t kMaxSystemFileSize = 64 * 1024;
};

}  // namespace kx::sysutil

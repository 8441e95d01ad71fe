/*
 * Implements SystemFacts with Linux calls; every method queries the system afresh, and only
 * ReadSystemFile uses the root folder given at construction. Network interfaces come from
 * getifaddrs entries, merged into one NetworkAdapter per interface name.
 */
#include "sysutil/linux_system_facts.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <limits.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/unique_fd.h"

namespace kx::sysutil {
namespace {

// getpwuid_r needs a caller's buffer; entries larger than this are not worth chasing.
constexpr std::size_t kMaxPasswdBuffer = 1 << 20;

// getifaddrs lists an interface once per address family, so entries are merged by name; the linear
// search keeps the order in which names first appear.
NetworkAdapter& AdapterNamed(std::vector<NetworkAdapter>& adapters, const char* name) {
  for (NetworkAdapter& adapter : adapters) {
    if (adapter.name == name) return adapter;
  }
  NetworkAdapter& added = adapters.emplace_back();
  added.name = name;
  return added;
}

}  // namespace

LinuxSystemFacts::LinuxSystemFacts(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::string> LinuxSystemFacts::HostName() const {
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the zeroed buffer keeps a terminating NUL even when a long name is
  // cut.
  if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  return std::string(name);
}

std::optional<std::string> LinuxSystemFacts::EffectiveUserName() const {
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // The buffer doubles on ERANGE: from 16384 it tries 32768 and so on up to 1048576, then gives up
  // with nothing.
  std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : 16384;
  while (size <= kMaxPasswdBuffer) {
    auto buffer = std::make_unique<char[]>(size);
    passwd entry{};
    passwd* found = nullptr;
    const int rc = ::getpwuid_r(::geteuid(), &entry, buffer.get(), size, &found);
    if (rc == ERANGE) {
      size *= 2;
      continue;
    }
    // A user id without an entry gives rc 0 and a null found, which also yields nothing.
    if (rc != 0 || found == nullptr || found->pw_name == nullptr) return std::nullopt;
    return std::string(found->pw_name);
  }
  return std::nullopt;
}

std::optional<KernelInfo> LinuxSystemFacts::Kernel() const {
  utsname names{};
  if (::uname(&names) != 0) return std::nullopt;
  return KernelInfo{names.sysname, names.release, names.version, names.machine};
}

std::vector<NetworkAdapter> LinuxSystemFacts::NetworkAdapters() const {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(list, &::freeifaddrs);

  std::vector<NetworkAdapter> adapters;
  for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
    if (item->ifa_name == nullptr) continue;
    NetworkAdapter& adapter = AdapterNamed(adapters, item->ifa_name);
    // Flags are taken from every entry of the interface, so the last entry's flags stand.
    adapter.up = (item->ifa_flags & IFF_UP) != 0;
    adapter.loopback = (item->ifa_flags & IFF_LOOPBACK) != 0;
    if (item->ifa_addr == nullptr) continue;
    // Packet entries carry the hardware address, whose length sll_halen is clamped to the size of
    // sll_addr; families other than packet and IPv4, IPv6 among them, add only flags.
    if (item->ifa_addr->sa_family == AF_PACKET) {
      const auto* link = reinterpret_cast<const sockaddr_ll*>(item->ifa_addr);
      const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
      adapter.hardware_address.assign(link->sll_addr, link->sll_addr + length);
    } else if (item->ifa_addr->sa_family == AF_INET) {
      const auto* inet = reinterpret_cast<const sockaddr_in*>(item->ifa_addr);
      char text[INET_ADDRSTRLEN] = {};
      if (::inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text) != nullptr) {
        adapter.ipv4_addresses.emplace_back(text);
      }
    }
  }
  return adapters;
}

std::optional<std::string> LinuxSystemFacts::ReadSystemFile(const std::string& path) const {
  // relative_path drops the leading "/", so "/etc/os-release" under root "/tmp/t" becomes
  // "/tmp/t/etc/os-release"; under "/" it is the path itself.
  const std::filesystem::path full = root_ / std::filesystem::path(path).relative_path();
  // O_NONBLOCK keeps open from waiting on a FIFO with no writer; the fstat check then refuses
  // anything that is not a regular file.
  const platform::UniqueFd fd(::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;

  // One byte more than allowed, so that a file that is too large is noticed.
  std::string content(kMaxSystemFileSize + 1, '\0');
  std::size_t used = 0;
  while (used < content.size()) {
    const ssize_t got = ::read(fd.Get(), content.data() + used, content.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  // Filling all kMaxSystemFileSize + 1 bytes means the file is larger than allowed, so nothing is
  // returned rather than a truncated text.
  if (used > kMaxSystemFileSize) return std::nullopt;
  content.resize(used);
  return content;
}

std::optional<std::filesystem::path> LinuxSystemFacts::ProgramFilePath() const {
  std::error_code error;
  // The error_code overload reports failure instead of throwing.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) return std::nullopt;
  return path;
}

}  // namespace kx::sysutil

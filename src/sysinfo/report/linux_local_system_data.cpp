/*
 * Reads the facts of the running Linux system for a report. Each accessor fills its optional
 * member on the first call and afterwards returns the cached value, so one object reports one
 * consistent state. FileInfo and FindFiles are not cached; only the dpkg status file read for
 * package facts is kept. Every path goes through UnderRoot, so a test can lay out a fake system
 * under a folder. File reads go through ReadFileHead with a size cap.
 */
#include "sysinfo/report/linux_local_system_data.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <system_error>
#include <utility>

#include "config/ascii_case.h"
#include "sysinfo/report/file_head_reader.h"
#include "sysinfo/report/system_file_parsers.h"
#include "sysinfo/report/system_value_text.h"
#include "sysutil/computer_names.h"
#include "sysutil/os_release.h"
#include "sysutil/os_version.h"

namespace kx::sysinfo {
namespace {

// The files read here are a few kilobytes; the head of a longer one still holds what is wanted
// (the first processor of /proc/cpuinfo, the first leases of a lease file).
constexpr std::size_t kMaxSystemFile = 64 * 1024;
constexpr std::size_t kMaxLeaseFile = 256 * 1024;
// A folder listed while looking for lease files or products is not read beyond this.
constexpr std::size_t kMaxFolderEntries = 1024;
// dpkg's status file of a full desktop is a few megabytes, a package's file list rarely more
// than one; a system with more packages than this is not searched further.
constexpr std::size_t kMaxPackageStatus = 32 * 1024 * 1024;
constexpr std::size_t kMaxPackageFileList = 8 * 1024 * 1024;
// seen counts every entry of the dpkg info folder, not only ".list" files, so this caps entries
// examined rather than packages.
constexpr std::size_t kMaxPackages = 65536;

// The order matters: FindInSystemFolders returns the first folder that holds the file.
constexpr std::array<const char*, 3> kSystemFolders = {"/usr/bin", "/usr/sbin", "/usr/lib"};
constexpr const char* kProductsFolder = "/opt";

// Absent text becomes empty. Only trailing newlines, carriage returns and spaces are removed;
// "1.07\n" gives "1.07".
std::string Trimmed(const std::optional<std::string>& text) {
  if (!text) return {};
  std::string value = *text;
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' ')) {
    value.pop_back();
  }
  return value;
}

// Only IPv4 addresses are converted; a null address or any other family gives an empty string.
std::string AddressText(const sockaddr* address) {
  if (address == nullptr || address->sa_family != AF_INET) return {};
  char text[INET_ADDRSTRLEN] = {};
  const auto* inet = reinterpret_cast<const sockaddr_in*>(address);
  if (::inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text) == nullptr) return {};
  return text;
}

// Compares whole path components, so "a/../b" is caught while a name like "a..b" is not.
bool HasParentStep(const std::string& path) {
  for (const auto& part : std::filesystem::path(path)) {
    if (part == "..") return true;
  }
  return false;
}

// The kind of file the first bytes show: an ELF file by its type and class, a script by "#!".
std::string FileTypeName(const std::string& head) {
  // At least 18 bytes are needed because the ELF type field spans offsets 16 and 17. Byte 5 is the
  // data encoding, where 2 means big-endian, and byte 4 is the class. A little-endian head with
  // bytes 0x02, 0x00 at 16 and 17 gives type 2, "ELF-Programm".
  if (head.size() >= 18 && head.compare(0, 4, "\x7f" "ELF") == 0) {
    const bool big_endian = head[5] == 2;
    const auto low = static_cast<unsigned char>(head[big_endian ? 17 : 16]);
    const auto high = static_cast<unsigned char>(head[big_endian ? 16 : 17]);
    const unsigned type = low | (high << 8);
    std::string name = type == 1   ? "ELF-Objektdatei"
                       : type == 2 ? "ELF-Programm"
                       : type == 3 ? "ELF-Programm oder -Bibliothek"
                       : type == 4 ? "ELF-Speicherabbild"
                                   : "ELF-Datei";
    if (head[4] == 1) name += " (32 Bit)";
    if (head[4] == 2) name += " (64 Bit)";
    return name;
  }
  // A head shorter than two bytes, including an unreadable file's empty text, does not match and
  // falls through to "Datei".
  if (head.compare(0, 2, "#!") == 0) return "Skript";
  return "Datei";
}

}  // namespace

// Nothing is read here; every source is read on first use.
LinuxLocalSystemData::LinuxLocalSystemData(const sysutil::SystemFacts& facts,
                                           log::EnvironmentLookup environment,
                                           std::optional<TProxy> own_proxy,
                                           std::filesystem::path root)
    : facts_(facts),
      environment_(std::move(environment)),
      own_proxy_(std::move(own_proxy)),
      root_(std::move(root)) {}

// relative_path drops the leading "/", so with root "/tmp/t" the path "/proc/cpuinfo" becomes
// "/tmp/t/proc/cpuinfo". With the default root "/", the path stays as it is.
std::filesystem::path LinuxLocalSystemData::UnderRoot(const std::string& absolute_path) const {
  return root_ / std::filesystem::path(absolute_path).relative_path();
}

// Yields nullopt for a missing or unreadable file; callers fall back with value_or("").
std::optional<std::string> LinuxLocalSystemData::ReadText(const std::string& absolute_path) const {
  return ReadFileHead(UnderRoot(absolute_path), kMaxSystemFile);
}

const TProcessor& LinuxLocalSystemData::Processor() {
  if (!processor_) {
    // Without kernel information the machine name is empty, and CpuInfoProcessor still gets the
    // cpuinfo text.
    const std::optional<sysutil::KernelInfo> kernel = facts_.Kernel();
    processor_ = CpuInfoProcessor(ReadText("/proc/cpuinfo").value_or(""),
                                  kernel ? kernel->machine : std::string());
  }
  return *processor_;
}

const TOperatingSystem& LinuxLocalSystemData::OperatingSystem() {
  if (operating_system_) return *operating_system_;
  TOperatingSystem os;
  os.name = sysutil::OsName(facts_);
  os.version = sysutil::OsVersionText(facts_);
  os.windows_folder = kNotOnLinux;
  os.system_folder = kNotOnLinux;

  // The zone abbreviation is the one in effect now, so the same system reports different names in
  // summer and winter.
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  os.time_zone = ::localtime_r(&now, &parts) != nullptr && parts.tm_zone != nullptr &&
                         parts.tm_zone[0] != '\0'
                     ? parts.tm_zone
                     : "unbekannt";

  // The first non-empty variable in this order wins, and the environment takes precedence over the
  // locale files below.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = environment_(name);
    if (value && !value->empty()) {
      os.language = *value;
      break;
    }
  }
  for (const char* file : {"/etc/default/locale", "/etc/locale.conf"}) {
    // Checked on each pass, so the second file is read only when the environment and the first
    // file gave no LANG.
    if (!os.language.empty()) break;
    if (const std::optional<std::string> text = ReadText(file)) {
      os.language = sysutil::OsReleaseValue(*text, "LANG").value_or("");
    }
  }

  os.computer_name = sysutil::ComputerName(facts_);
  os.user_name = sysutil::WindowsUserName(facts_);
  os.domain_name = sysutil::WindowsDomain(facts_).domain;
  operating_system_ = std::move(os);
  return *operating_system_;
}

const TMemory& LinuxLocalSystemData::Memory() {
  if (memory_) return *memory_;
  TMemory memory;
  struct sysinfo info {};
  if (::sysinfo(&info) == 0) {
    // A unit of 0 is taken as one byte, so the counts do not become zero. The products are formed
    // in 64 bits before capping. For example, 4194304 units of 4096 bytes are 16 GiB, which is
    // above 32 bits and so gets capped.
    const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    const std::uint64_t ram_total = std::uint64_t{info.totalram} * unit;
    // Buffer memory counts as free. If sysinfo fails, all counts stay zero, and that zero result
    // is cached too.
    const std::uint64_t ram_free = (std::uint64_t{info.freeram} + info.bufferram) * unit;
    const std::uint64_t swap_total = std::uint64_t{info.totalswap} * unit;
    const std::uint64_t swap_free = std::uint64_t{info.freeswap} * unit;
    memory.physical_total = CappedByteCount(ram_total);
    memory.physical_free = CappedByteCount(ram_free);
    memory.virtual_total = CappedByteCount(ram_total + swap_total);
    memory.virtual_free = CappedByteCount(ram_free + swap_free);
    memory.page_file_total = CappedByteCount(swap_total);
    memory.page_file_free = CappedByteCount(swap_free);
  }
  memory_ = memory;
  return *memory_;
}

const TBios& LinuxLocalSystemData::Bios() {
  if (!bios_) {
    // The positions must follow TBios's field order (name, date, version); swapping two reads
    // would put the values in the wrong fields.
    bios_ = TBios{Trimmed(ReadText("/sys/class/dmi/id/bios_vendor")),
                  Trimmed(ReadText("/sys/class/dmi/id/bios_date")),
                  Trimmed(ReadText("/sys/class/dmi/id/bios_version"))};
  }
  return *bios_;
}

const TProxy& LinuxLocalSystemData::Proxy() {
  if (proxy_) return *proxy_;
  // The empty proxy is cached first, so a system with no proxy source does not search again on the
  // next call.
  proxy_ = TProxy{};
  // The program's own setting is used only when it names a server; otherwise the environment
  // decides, and the first non-empty variable wins.
  if (own_proxy_ && !own_proxy_->server.empty()) {
    proxy_ = own_proxy_;
    return *proxy_;
  }
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"}) {
    const std::optional<std::string> value = environment_(name);
    if (value && !value->empty()) {
      proxy_ = ProxyFromUrl(*value);
      break;
    }
  }
  return *proxy_;
}

// Sources are tried in order: the systemd-networkd lease for the interface index, then
// NetworkManager lease files, then dhclient's per-interface and shared files. The first server
// found wins, and an empty string means none was found.
std::string LinuxLocalSystemData::LeaseDhcpServer(const std::string& interface_name,
                                                  int index) const {
  if (const std::optional<std::string> lease =
          ReadText("/run/systemd/netif/leases/" + std::to_string(index))) {
    if (std::optional<std::string> server = KeyValueLeaseServer(*lease)) return *server;
  }
  // NetworkManager names its lease files "internal-<connection>-<interface>.lease".
  std::error_code error;
  std::filesystem::directory_iterator entries(UnderRoot("/var/lib/NetworkManager"), error);
  const std::string suffix = "-" + interface_name + ".lease";
  // seen caps the number of entries examined, and any iteration error ends the search for this
  // source silently.
  std::size_t seen = 0;
  for (; !error && entries != std::filesystem::directory_iterator() && seen < kMaxFolderEntries;
       entries.increment(error), ++seen) {
    const std::string name = entries->path().filename().string();
    // The name must be longer than the suffix, start with "internal-" and end with
    // "-<interface>.lease". For eth0, "internal-abc-eth0.lease" matches and
    // "internal-abc-eth1.lease" does not.
    if (name.size() <= suffix.size() || name.compare(0, 9, "internal-") != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    if (const std::optional<std::string> lease = ReadFileHead(entries->path(), kMaxLeaseFile)) {
      if (std::optional<std::string> server = KeyValueLeaseServer(*lease)) return *server;
    }
  }
  for (const std::string& file :
       {"/var/lib/dhcp/dhclient." + interface_name + ".leases",
        std::string("/var/lib/dhcp/dhclient.leases")}) {
    if (const std::optional<std::string> lease = ReadFileHead(UnderRoot(file), kMaxLeaseFile)) {
      // The interface name is passed on so that the shared dhclient.leases file yields only this
      // interface's lease.
      if (std::optional<std::string> server = DhclientLeaseServer(*lease, interface_name)) {
        return *server;
      }
    }
  }
  return {};
}

const std::vector<TNetworkAdapter>& LinuxLocalSystemData::NetworkAdapters() {
  if (adapters_) return *adapters_;
  adapters_.emplace();
  ifaddrs* list = nullptr;
  // The empty list is already cached, so a failing getifaddrs yields no adapters for the life of
  // the object.
  if (::getifaddrs(&list) != 0) return *adapters_;
  // Frees the list on every return path below.
  const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(list, &::freeifaddrs);

  std::vector<TNetworkAdapter>& adapters = *adapters_;
  for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
    // getifaddrs yields one item per address, so items are merged into one adapter per name, in
    // order of first appearance. An interface is listed even when it has no address.
    if (item->ifa_name == nullptr || (item->ifa_flags & IFF_LOOPBACK) != 0) continue;
    auto found = std::find_if(adapters.begin(), adapters.end(),
                              [&](const TNetworkAdapter& a) { return a.name == item->ifa_name; });
    if (found == adapters.end()) {
      found = adapters.insert(adapters.end(), TNetworkAdapter{});
      found->name = item->ifa_name;
    }
    if (item->ifa_addr == nullptr) continue;
    if (item->ifa_addr->sa_family == AF_PACKET) {
      const auto* link = reinterpret_cast<const sockaddr_ll*>(item->ifa_addr);
      // The length is clamped to the size of sll_addr so a larger reported length cannot read past
      // it.
      const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
      found->mac_address =
          MacAddressText(std::vector<std::uint8_t>(link->sll_addr, link->sll_addr + length));
    } else if (item->ifa_addr->sa_family == AF_INET) {
      found->ip_addresses.push_back(AddressText(item->ifa_addr));
      // Overwritten for each IPv4 address, so the mask of the last one listed remains.
      found->subnet_mask = AddressText(item->ifa_netmask);
    }
  }

  // Read once and given to every adapter alike.
  const std::vector<std::string> dns = ResolvConfNameServers(ReadText("/etc/resolv.conf").value_or(""));
  const std::string routes = ReadText("/proc/net/route").value_or("");
  for (TNetworkAdapter& adapter : adapters) {
    // if_nametoindex gives 0 for an unknown name; the index picks the systemd-networkd lease file.
    adapter.index = static_cast<std::int32_t>(::if_nametoindex(adapter.name.c_str()));
    const std::string uevent =
        ReadText("/sys/class/net/" + adapter.name + "/device/uevent").value_or("");
    // An interface without a device entry, such as a virtual one, is described by its own name.
    adapter.description = sysutil::OsReleaseValue(uevent, "DRIVER").value_or(adapter.name);
    adapter.primary_wins = kNotOnLinux;
    adapter.secondary_wins = kNotOnLinux;
    adapter.dns_servers = dns;
    adapter.gateways = RouteGateways(routes, adapter.name);
    const std::string dhcp_server = LeaseDhcpServer(adapter.name, adapter.index);
    // DHCP counts as enabled only when a lease names a server, whatever the interface's
    // configuration.
    adapter.dhcp_enabled = !dhcp_server.empty();
    if (adapter.dhcp_enabled) adapter.dhcp_servers = {dhcp_server};
  }
  return *adapters_;
}

TFileInfo LinuxLocalSystemData::FileInfo(const std::string& path) {
  TFileInfo info;
  struct stat status {};
  // Only absolute paths to regular files are examined; anything else returns the default info with
  // exists false. stat follows symbolic links.
  if (path.empty() || path.front() != '/' ||
      ::stat(UnderRoot(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return info;
  }
  const std::filesystem::path file(path);
  info.exists = true;
  info.file_name = file.filename().string();
  info.folder = file.parent_path().string();
  info.path = path;
  info.size = static_cast<std::uint64_t>(status.st_size);
  // 64 bytes cover the 18 that FileTypeName needs for an ELF header.
  info.type_name = FileTypeName(ReadFileHead(UnderRoot(path), 64).value_or(""));
  AddPackageFacts(info);
  return info;
}

std::string LinuxLocalSystemData::OwningPackage(const std::string& path) const {
  // Since the merge of /bin into /usr/bin a file list may name either form of the path.
  const std::string other_form =
      path.compare(0, 5, "/usr/") == 0 ? path.substr(4) : "/usr" + path;
  std::error_code error;
  std::filesystem::directory_iterator entries(UnderRoot("/var/lib/dpkg/info"), error);
  std::size_t seen = 0;
  for (; !error && entries != std::filesystem::directory_iterator() && seen < kMaxPackages;
       entries.increment(error), ++seen) {
    const std::filesystem::path& list_path = entries->path();
    if (list_path.extension() != ".list") continue;
    const std::optional<std::string> list = ReadFileHead(list_path, kMaxPackageFileList);
    // The first matching list in directory order wins, and the package name is the list's stem;
    // "libc6:amd64.list" gives "libc6".
    if (list && (FileListHolds(*list, path) || FileListHolds(*list, other_form))) {
      const std::string name = list_path.stem().string();
      return name.substr(0, name.find(':'));  // without an architecture qualifier
    }
  }
  return {};
}

// Linux files carry no version resource; the package that installed the file says the most
// about it: its name and version, its maintainer, summary and home page.
void LinuxLocalSystemData::AddPackageFacts(TFileInfo& info) {
  const std::string package = OwningPackage(info.path);
  if (package.empty()) return;
  // Read at most once per object. A missing status file caches an empty text, so it is not
  // retried.
  if (!package_status_) {
    package_status_ =
        ReadFileHead(UnderRoot("/var/lib/dpkg/status"), kMaxPackageStatus).value_or("");
  }
  const std::optional<PackageFacts> facts = DpkgPackageFacts(*package_status_, package);
  // The package name is recorded even when the status file has no entry for it.
  info.product_name = package;
  if (!facts) return;
  info.product_version = facts->version;
  info.file_version = facts->version;
  info.company_name = facts->maintainer;
  info.file_description = facts->summary;
  info.comments = facts->homepage;
}

// Returns the path without the root prefix, as the report shows it, or an empty string when no
// folder holds the file.
std::string LinuxLocalSystemData::FindInSystemFolders(const std::string& file_name) const {
  for (const char* folder : kSystemFolders) {
    const std::string candidate = std::string(folder) + "/" + file_name;
    std::error_code error;
    if (std::filesystem::is_regular_file(UnderRoot(candidate), error)) return candidate;
  }
  return {};
}

std::vector<std::string> LinuxLocalSystemData::FindFiles(const std::string& pattern) {
  if (pattern.empty() || HasParentStep(pattern)) return {""};
  if (pattern.front() == '/') return {pattern};
  const std::size_t slash = pattern.find('/');
  if (slash == std::string::npos) return {FindInSystemFolders(pattern)};

  const std::string product = pattern.substr(0, slash);
  // Only the first slash splits, so file_name may itself contain folders: "prod/bin/x" looks for
  // "/opt/prod/bin/x".
  const std::string file_name = pattern.substr(slash + 1);
  const auto in_product = [&](const std::string& name) -> std::string {
    const std::string candidate = std::string(kProductsFolder) + "/" + name + "/" + file_name;
    std::error_code error;
    return std::filesystem::is_regular_file(UnderRoot(candidate), error) ? candidate : "";
  };
  if (product != "*") {
    const std::string found = in_product(product);
    return {found.empty() ? FindInSystemFolders(file_name) : found};
  }

  std::vector<std::string> products;
  std::error_code error;
  // Directory order is unspecified, so the names are collected, capped at kMaxFolderEntries, and
  // sorted case-insensitively to give a stable report order.
  std::filesystem::directory_iterator entries(UnderRoot(kProductsFolder), error);
  for (; !error && entries != std::filesystem::directory_iterator() &&
         products.size() < kMaxFolderEntries;
       entries.increment(error)) {
    products.push_back(entries->path().filename().string());
  }
  std::sort(products.begin(), products.end(), [](const std::string& a, const std::string& b) {
    return config::AsciiLower(a) < config::AsciiLower(b);
  });
  std::vector<std::string> found;
  for (const std::string& name : products) {
    if (std::string path = in_product(name); !path.empty()) found.push_back(std::move(path));
  }
  // Keeps the promise of a non-empty result when no product holds the file.
  if (found.empty()) found.emplace_back();
  return found;
}

}  // namespace kx::sysinfo

#pragma once
// The facts about the local computer that a system information report can contain: operating
// system, processor, memory, BIOS, proxy, network adapters and information about files. Nothing
// here is displayed or sent; the report decides what is asked for and how it is written.
//
// TLocalSystemData is the interface the report reads through; LinuxLocalSystemData
// (linux_local_system_data.h) reads the running system, tests use a fake with fixed values. An
// implementation reads each source at most once per object, so one report made from one object
// sees one consistent state; make a new object for the next report. One thread at a time.
//
// Texts are UTF-8. Values a source does not have are empty. Facts that only exist on Windows are
// reported as kNotOnLinux instead of an invented value (docs/system-report.md lists them).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx::sysinfo {

// The value of a Windows-only fact on this system.
inline constexpr std::string_view kNotOnLinux = "unter Linux nicht vorhanden";

struct TProcessor {
  std::string name;        // "Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz"
  std::string identifier;  // "x86_64 Family 6 Model 158 Stepping 10, GenuineIntel"
};

struct TOperatingSystem {
  std::string name;
  std::string version;
  std::string windows_folder;
  std::string system_folder;
  std::string time_zone;  // "CET", "CEST" while daylight saving time applies, or "unbekannt"
  std::string language;   // the locale name, "de_DE.UTF-8"
  std::string computer_name;
  std::string user_name;
  std::string domain_name;
};

// Byte counts as the reports carry them: 32 bits, larger counts capped at the maximum. "Virtual"
// is physical memory plus swap space, the page file of this system.
struct TMemory {
  std::uint32_t physical_free = 0;
  std::uint32_t physical_total = 0;
  std::uint32_t virtual_free = 0;
  std::uint32_t virtual_total = 0;
  std::uint32_t page_file_free = 0;
  std::uint32_t page_file_total = 0;
};

struct TBios {
  std::string name;  // the firmware's vendor
  std::string date;
  std::string version;
};

struct TProxy {
  std::string server;
  std::int32_t port = 0;
  bool enabled = false;
};

struct TNetworkAdapter {
  std::string name;         // the interface name, "eth0"
  std::string description;  // its driver, or its name when it has none
  std::string mac_address;  // "00:1A:2B:3C:4D:5E"
  bool dhcp_enabled = false;
  bool has_wins = false;
  std::string primary_wins;
  std::string secondary_wins;
  std::string subnet_mask;  // of the last IPv4 address
  std::int32_t index = 0;
  std::vector<std::string> ip_addresses;
  std::vector<std::string> dns_servers;
  std::vector<std::string> gateways;
  std::vector<std::string> dhcp_servers;  // empty unless dhcp_enabled
};

// Information about one file; all empty when the file does not exist. The version fields hold
// what the package database says about the package that installed the file.
struct TFileInfo {
  bool exists = false;
  std::string file_name;
  std::string folder;
  std::string path;
  std::string type_name;
  std::uint64_t size = 0;
  std::string company_name;
  std::string file_description;
  std::string file_version;
  std::string internal_name;
  std::string legal_copyright;
  std::string legal_trademarks;
  std::string original_file_name;
  std::string product_name;
  std::string product_version;
  std::string comments;
  std::string special_build;
  std::string private_build;
  std::string language;
};

class TLocalSystemData {
 public:
  virtual ~TLocalSystemData() = default;

  virtual const TProcessor& Processor() = 0;
  virtual const TOperatingSystem& OperatingSystem() = 0;
  virtual const TMemory& Memory() = 0;
  virtual const TBios& Bios() = 0;
  virtual const TProxy& Proxy() = 0;
  virtual const std::vector<TNetworkAdapter>& NetworkAdapters() = 0;

  // Information about the file at an absolute path.
  virtual TFileInfo FileInfo(const std::string& path) = 0;

  // The files a file pattern names (docs/system-report.md gives the grammar): full paths,
  // never an empty list; an entry is empty when nothing was found for it.
  virtual std::vector<std::string> FindFiles(const std::string& pattern) = 0;
};

}  // namespace kx::sysinfo

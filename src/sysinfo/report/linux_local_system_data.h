#pragma once
// TLocalSystemData read from the running Linux system. Where each fact comes from:
// - processor: /proc/cpuinfo (the first processor), the machine name of uname(2);
// - operating system: os-release(5) and uname(2) through the system utilities, the time zone
//   abbreviation of localtime(3), the locale of LC_ALL, LC_MESSAGES or LANG (else
//   /etc/default/locale, /etc/locale.conf); Windows and system folders are kNotOnLinux;
// - memory: sysinfo(2), with buffers counted as free memory and swap as the page file;
// - BIOS: /sys/class/dmi/id (bios_vendor, bios_date, bios_version);
// - proxy: the program's own proxy setting when it has one, else http_proxy, HTTP_PROXY,
//   https_proxy, HTTPS_PROXY of the environment;
// - network adapters: getifaddrs(3) without loopback, the driver under /sys/class/net, DNS
//   servers from /etc/resolv.conf, gateways from /proc/net/route, DHCP from the lease files of
//   systemd-networkd, NetworkManager and dhclient; WINS is kNotOnLinux;
// - files: stat(2), the ELF header, and the package that installed the file from dpkg's file
//   lists and status file (/var/lib/dpkg); FindFiles looks in /usr/bin, /usr/sbin, /usr/lib and the
//   product folders under /opt.
// Every file is read through ReadFileHead, so no source can stall or flood a report.

#include <filesystem>
#include <optional>

#include "log/environment.h"
#include "sysinfo/report/local_system_data.h"
#include "sysutil/system_facts.h"

namespace kx::sysinfo {

class LinuxLocalSystemData final : public TLocalSystemData {
 public:
  // facts and environment must outlive the object. own_proxy is the program's proxy setting, if
  // it has one. Files are looked up under root ("/" for the program; tests lay out a folder).
  LinuxLocalSystemData(const sysutil::SystemFacts& facts, log::EnvironmentLookup environment,
                       std::optional<TProxy> own_proxy, std::filesystem::path root = "/");

  const TProcessor& Processor() override;
  const TOperatingSystem& OperatingSystem() override;
  const TMemory& Memory() override;
  const TBios& Bios() override;
  const TProxy& Proxy() override;
  const std::vector<TNetworkAdapter>& NetworkAdapters() override;
  TFileInfo FileInfo(const std::string& path) override;
  std::vector<std::string> FindFiles(const std::string& pattern) override;

 private:
  std::optional<std::string> ReadText(const std::string& absolute_path) const;
  std::filesystem::path UnderRoot(const std::string& absolute_path) const;
  std::string FindInSystemFolders(const std::string& file_name) const;
  std::string LeaseDhcpServer(const std::string& interface_name, int index) const;
  std::string OwningPackage(const std::string& path) const;
  void AddPackageFacts(TFileInfo& info);

  const sysutil::SystemFacts& facts_;
  log::EnvironmentLookup environment_;
  std::optional<TProxy> own_proxy_;
  std::filesystem::path root_;

  std::optional<TProcessor> processor_;
  std::optional<TOperatingSystem> operating_system_;
  std::optional<TMemory> memory_;
  std::optional<TBios> bios_;
  std::optional<TProxy> proxy_;
  std::optional<std::vector<TNetworkAdapter>> adapters_;
  std::optional<std::string> package_status_;
};

}  // namespace kx::sysinfo

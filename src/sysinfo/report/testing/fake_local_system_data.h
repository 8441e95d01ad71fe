/*
 * A test double for TLocalSystemData: each override returns a public field that the test can set
 * before making a report, so the test controls every value the report sees. File queries are
 * answered from two maps, one keyed by search pattern and one keyed by path.
 */
#pragma once
// TLocalSystemData that answers from public fields the test fills in.

#include <map>

#include "sysinfo/report/local_system_data.h"

namespace kx::sysinfo {

struct FakeLocalSystemData final : TLocalSystemData {
  TProcessor processor{"Test CPU", "x86_64 Family 6"};
  TOperatingSystem operating_system{"Debian GNU/Linux 12", "6.01.0 18-amd64", "unter Linux", "-",
                                    "CET", "de_DE.UTF-8", "pc1", "anna", "pc1"};
  TMemory memory{1024 * 1000, 1024 * 2000, 1024 * 3000, 1024 * 4000, 0, 1024 * 5};
  TBios bios{"SeaBIOS", "04/01/2014", "1.16"};
  TProxy proxy{"proxy.example", 3128, true};
  std::vector<TNetworkAdapter> adapters;
  std::map<std::string, std::vector<std::string>> found_files;  // pattern -> paths
  std::map<std::string, TFileInfo> files;                         // path -> information

  const TProcessor& Processor() override { return processor; }
  const TOperatingSystem& OperatingSystem() override { return operating_system; }
  const TMemory& Memory() override { return memory; }
  const TBios& Bios() override { return bios; }
  const TProxy& Proxy() override { return proxy; }
  const std::vector<TNetworkAdapter>& NetworkAdapters() override { return adapters; }
  TFileInfo FileInfo(const std::string& path) override {
    const auto found = files.find(path);
    // An unknown path gives a default TFileInfo.
    return found == files.end() ? TFileInfo{} : found->second;
  }
  std::vector<std::string> FindFiles(const std::string& pattern) override {
    const auto found = found_files.find(pattern);
    // An unknown pattern yields a list holding one empty string, not an empty list.
    return found == found_files.end() ? std::vector<std::string>{""} : found->second;
  }
};

}  // namespace kx::sysinfo

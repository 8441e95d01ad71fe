/*
 * Tests LinuxLocalSystemData in two ways: against the running machine and against a private
 * temporary folder used as the root of the filesystem. The first two tests build the data from
 * real LinuxSystemFacts. They use an empty or given environment and check only the shape of the
 * values and which proxy wins. The fixture passes the folder's path to the constructor, so file
 * lookup, file description from ELF headers and dpkg data, BIOS and locale are read from files the
 * tests write beneath it.
 */
#include "sysinfo/report/linux_local_system_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "platform/private_temp_dir.h"
#include "sysutil/linux_system_facts.h"

namespace kx::sysinfo {
namespace {

using Strings = std::vector<std::string>;

// Builds an environment lookup from a fixed map. The map is moved into the lambda, so the returned
// function owns its copy and outlives the argument. Names not in the map give std::nullopt, so
// Environment({}) stands for an environment with nothing set.
log::EnvironmentLookup Environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    const auto found = values.find(std::string(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

// Creates any missing parent folders first, then writes in binary mode so the content lands byte
// for byte. The stream is a temporary, so it is flushed and closed at the end of the statement.
void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Reads the real machine, so only non-empty fields and relations between numbers are checked,
// never exact values.
TEST(LinuxLocalSystemData, ReadsThisMachineIntoValuesOfTheRightShape) {
  const sysutil::LinuxSystemFacts facts;
  LinuxLocalSystemData data(facts, Environment({}), std::nullopt);

  EXPECT_FALSE(data.Processor().name.empty());
  EXPECT_FALSE(data.Processor().identifier.empty());
  const TOperatingSystem& os = data.OperatingSystem();
  EXPECT_FALSE(os.name.empty());
  EXPECT_FALSE(os.version.empty());
  EXPECT_FALSE(os.computer_name.empty());
  EXPECT_FALSE(os.time_zone.empty());
  EXPECT_EQ(os.windows_folder, kNotOnLinux);

  const TMemory& memory = data.Memory();
  EXPECT_GT(memory.physical_total, 0u);
  EXPECT_LE(memory.physical_free, memory.physical_total);
  EXPECT_GE(memory.virtual_total, memory.physical_total);
  EXPECT_LE(memory.page_file_free, memory.page_file_total);

  // The MAC pattern is optional as a whole, so an adapter without a hardware address may give an
  // empty string. Otherwise the address is upper-case hex pairs joined by colons.
  const std::regex mac("([0-9A-F]{2}(:[0-9A-F]{2})*)?");
  const std::regex dotted(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})");
  for (const TNetworkAdapter& adapter : data.NetworkAdapters()) {
    EXPECT_FALSE(adapter.name.empty());
    // The loopback adapter is never listed, and every listed adapter has a positive index.
    EXPECT_NE(adapter.name, "lo");
    EXPECT_TRUE(std::regex_match(adapter.mac_address, mac)) << adapter.mac_address;
    EXPECT_GT(adapter.index, 0);
    for (const std::string& address : adapter.ip_addresses) {
      EXPECT_TRUE(std::regex_match(address, dotted)) << address;
    }
    for (const std::string& gateway : adapter.gateways) {
      EXPECT_TRUE(std::regex_match(gateway, dotted)) << gateway;
    }
    // Only one direction is checked: DHCP off means no servers. An adapter with DHCP on may still
    // list none.
    if (!adapter.dhcp_enabled) {
      EXPECT_TRUE(adapter.dhcp_servers.empty());
    }
  }
  const TFileInfo ls = data.FileInfo("/bin/ls");
  EXPECT_TRUE(ls.exists);
  // rfind from position 0 tests that the type name starts with "ELF".
  EXPECT_EQ(ls.type_name.rfind("ELF", 0), 0u) << ls.type_name;
  // Product name and version come from the dpkg database, so they are required only where its
  // status file exists.
  if (std::filesystem::exists("/var/lib/dpkg/status")) {
    EXPECT_FALSE(ls.product_name.empty());
    EXPECT_FALSE(ls.product_version.empty());
  }
  // Read once: the second call gives the same kept values.
  EXPECT_EQ(&data.NetworkAdapters(), &data.NetworkAdapters());
  EXPECT_EQ(&data.Memory(), &data.Memory());
}

// With neither a proxy of its own nor HTTP_PROXY, the proxy is disabled with port 0. A proxy
// passed to the constructor wins over the environment. The environment's URL is reduced to its
// host for server.
TEST(LinuxLocalSystemData, TakesTheOwnProxyBeforeTheEnvironment) {
  const sysutil::LinuxSystemFacts facts;
  EXPECT_EQ(LinuxLocalSystemData(facts, Environment({}), std::nullopt).Proxy().enabled, false);
  EXPECT_EQ(LinuxLocalSystemData(facts, Environment({}), std::nullopt).Proxy().port, 0);

  const auto env = Environment({{"HTTP_PROXY", "http://env.example:3128"}});
  EXPECT_EQ(LinuxLocalSystemData(facts, env, std::nullopt).Proxy().server, "env.example");
  EXPECT_EQ(LinuxLocalSystemData(facts, env, TProxy{"own.example", 8080, true}).Proxy().server,
            "own.example");
}

class LinuxLocalSystemDataInFolder : public testing::Test {
 protected:
  // Members are built in declaration order, so root_ and facts_ exist before data_ uses them. The
  // fourth constructor argument makes every path that data_ reads resolve under this folder.
  platform::PrivateTempDir root_{"kx-sysinfo-"};
  sysutil::LinuxSystemFacts facts_;
  LinuxLocalSystemData data_{facts_, Environment({}), std::nullopt, root_.Path()};
  // Takes an absolute path as seen from the root. substr(1) drops the leading slash, because
  // operator/ with an absolute right side would discard the folder.
  void Put(const std::string& path, const std::string& content = "x") {
    WriteFile(root_.Path() / path.substr(1), content);
  }
};

// When nothing is found, FindFiles gives a single empty string rather than an empty list. A bare
// name gives only the first system-folder hit: /usr/sbin wins over /usr/lib. An absolute path
// comes back unchecked. "product/rest" looks under /opt/product and falls back to the system
// folders by file name. "*" searches every product, ordered without regard to case. A parent step
// or an empty pattern finds nothing.
TEST_F(LinuxLocalSystemDataInFolder, FindsFilesBySystemFolderProductOrEveryProduct) {
  Put("/usr/sbin/tool");
  Put("/usr/lib/tool");
  Put("/opt/Beta/bin/app");
  Put("/opt/alpha/bin/app");
  Put("/opt/gamma/readme");
  struct Case {
    const char* pattern;
    Strings files;
  };
  for (const Case& c : {
           Case{"tool", {"/usr/sbin/tool"}},
           {"missing", {""}},
           {"/any/absolute/path", {"/any/absolute/path"}},
           {"Beta/bin/app", {"/opt/Beta/bin/app"}},
           {"gamma/tool", {"/usr/sbin/tool"}},  // not in the product: the system folders
           {"gamma/missing", {""}},
           {"*/bin/app", {"/opt/alpha/bin/app", "/opt/Beta/bin/app"}},
           {"*/nowhere", {""}},
           {"../etc/passwd", {""}},
           {"", {""}},
       }) {
    EXPECT_EQ(data_.FindFiles(c.pattern), c.files) << c.pattern;
  }
}

// The type name follows the header: an ELF class byte gives the bit count, and a "#!" start gives
// a script. The package is found through a .list file whose name carries a suffix after a colon.
TEST_F(LinuxLocalSystemDataInFolder, DescribesFilesByTheirHeader) {
  std::string elf(64, '\0');
  elf.replace(0, 4, "\x7f" "ELF");
  elf[4] = 2;   // 64 bit
  elf[5] = 1;   // little-endian
  elf[16] = 3;  // shared object
  Put("/usr/bin/prog", elf);
  Put("/usr/bin/script.sh", "#!/bin/sh\n");
  // dpkg names the file in its pre-/usr form.
  Put("/var/lib/dpkg/info/other.list", "/usr/bin/other\n");
  Put("/var/lib/dpkg/info/progs:amd64.list", "/.\n/bin\n/bin/prog\n");
  // Paragraphs are split at the blank line. Only the first Description line is kept. Maintainer
  // fills company_name, Homepage fills comments, and Version fills both product and file version.
  Put("/var/lib/dpkg/status",
      "Package: progs\nStatus: install ok installed\nMaintainer: Anna <a@example.org>\n"
      "Version: 1.2-3\nDescription: useful programs\n more text\n"
      "Homepage: https://example.org\n\nPackage: other\nVersion: 9\n");

  const TFileInfo prog = data_.FileInfo("/usr/bin/prog");
  EXPECT_TRUE(prog.exists);
  EXPECT_EQ(prog.file_name, "prog");
  EXPECT_EQ(prog.folder, "/usr/bin");
  EXPECT_EQ(prog.path, "/usr/bin/prog");
  EXPECT_EQ(prog.size, 64u);
  EXPECT_EQ(prog.type_name, "ELF-Programm oder -Bibliothek (64 Bit)");
  EXPECT_EQ(prog.product_name, "progs");
  EXPECT_EQ(prog.product_version, "1.2-3");
  EXPECT_EQ(prog.file_version, "1.2-3");
  EXPECT_EQ(prog.company_name, "Anna <a@example.org>");
  EXPECT_EQ(prog.file_description, "useful programs");
  EXPECT_EQ(prog.comments, "https://example.org");
  // A file that no package lists has an empty product name.
  EXPECT_EQ(data_.FileInfo("/usr/bin/script.sh").product_name, "");
  EXPECT_EQ(data_.FileInfo("/usr/bin/script.sh").type_name, "Skript");
  EXPECT_FALSE(data_.FileInfo("/usr/bin/none").exists);
  // A folder, a missing path and an empty path all count as not existing.
  EXPECT_FALSE(data_.FileInfo("/usr/bin").exists);
  EXPECT_FALSE(data_.FileInfo("").exists);
}

// The trailing newline is trimmed from each value, and the quotes around LANG's value are removed.
// A DMI file that is absent, here bios_version, gives an empty string.
TEST_F(LinuxLocalSystemDataInFolder, ReadsBiosAndLocaleFiles) {
  Put("/sys/class/dmi/id/bios_vendor", "SeaBIOS\n");
  Put("/sys/class/dmi/id/bios_date", "04/01/2014\n");
  Put("/etc/default/locale", "LANG=\"de_DE.UTF-8\"\n");
  EXPECT_EQ(data_.Bios().name, "SeaBIOS");
  EXPECT_EQ(data_.Bios().date, "04/01/2014");
  EXPECT_EQ(data_.Bios().version, "");
  EXPECT_EQ(data_.OperatingSystem().language, "de_DE.UTF-8");
}

}  // namespace
}  // namespace kx::sysinfo

/*
 * Checks the text helpers that turn system file content and numbers into report text: kilobyte
 * counts with dot thousands separators, a processor name and identifier from cpuinfo, name
 * servers, gateways, DHCP lease servers, dpkg package facts and proxy settings. Each helper takes
 * the content as a string, so literal text stands in for the files.
 */
#include "sysinfo/report/system_file_parsers.h"

#include <gtest/gtest.h>

#include "sysinfo/report/system_value_text.h"

namespace kx::sysinfo {
namespace {

using Strings = std::vector<std::string>;

TEST(SystemValueText, WritesWholeKilobytesWithThousandsSeparators) {
  EXPECT_EQ(KilobyteText(0), "0 KB");
  // Bytes are divided by 1024 and truncated, so 1023 bytes give 0 KB.
  EXPECT_EQ(KilobyteText(1023), "0 KB");
  EXPECT_EQ(KilobyteText(1024 * 999), "999 KB");
  EXPECT_EQ(KilobyteText(1024 * 1000), "1.000 KB");
  EXPECT_EQ(KilobyteText(1024ull * 1234567), "1.234.567 KB");
  // Zero gives empty text, where KilobyteText writes 0 KB.
  EXPECT_EQ(MemoryCountText(0), "");
  EXPECT_EQ(MemoryCountText(100), "0 KB");
  // 16 GiB does not fit the 32-bit count and is capped, not wrapped to 0.
  EXPECT_EQ(CappedByteCount(16ull << 30), 0xFFFFFFFFu);
  // 0xFFFFFFFF bytes is 4294967295; divided by 1024 and truncated, that is 4194303 KB.
  EXPECT_EQ(MemoryCountText(CappedByteCount(16ull << 30)), "4.194.303 KB");
  EXPECT_EQ(MacAddressText({0x00, 0x1a, 0x2b, 0xff}), "00:1A:2B:FF");
  EXPECT_EQ(MacAddressText({}), "");
}

TEST(CpuInfoProcessor, TakesTheFirstProcessorAndFallsBackToTheMachine) {
  const std::string x86 =
      "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
      "model name\t: Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz\nstepping\t: 10\n\n"
      "processor\t: 1\nvendor_id\t: Other\nmodel name\t: Second\n";
  const TProcessor first = CpuInfoProcessor(x86, "x86_64");
  EXPECT_EQ(first.name, "Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz");
  // The first processor block's values win, so the second processor's vendor and model name never
  // appear.
  EXPECT_EQ(first.identifier, "x86_64 Family 6 Model 158 Stepping 10, GenuineIntel");

  // Without model name and family fields, the machine name serves as both the name and the
  // identifier.
  const TProcessor arm = CpuInfoProcessor("processor\t: 0\nBogoMIPS\t: 48.00\n", "aarch64");
  EXPECT_EQ(arm.name, "aarch64");
  EXPECT_EQ(arm.identifier, "aarch64");
}

TEST(SystemFileParsers, ReadNameServersGatewaysAndLeases) {
  // Comments, other keywords and a nameserver line without a value are skipped, and a tab
  // separates like a space.
  EXPECT_EQ(ResolvConfNameServers("# c\nsearch x\nnameserver 10.0.0.1\nnameserver\tfe80::1\n"
                                  "nameserver\n"),
            (Strings{"10.0.0.1", "fe80::1"}));

  const std::string routes =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
      "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n"
      "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"
      "eth1\t00000000\t0101A8C0\t0001\t0\t0\t0\t00000000\n"  // no gateway flag
      "eth0\t00000000\tZZ\t0003\n";
  // Rows without the gateway flag, or with a gateway that is not hex, are dropped. The hex gateway
  // is read in reversed byte order, so 010200C0 gives 192.0.2.1.
  EXPECT_EQ(RouteGateways(routes, "eth0"), (Strings{"192.0.2.1"}));
  EXPECT_EQ(RouteGateways(routes, "eth1"), Strings{});

  EXPECT_EQ(KeyValueLeaseServer("ADDRESS=10.0.0.5\nSERVER_ADDRESS=10.0.0.1\n"), "10.0.0.1");
  EXPECT_EQ(KeyValueLeaseServer("SERVER_ADDRESS=\n"), std::nullopt);

  const std::string dhclient =
      "lease {\n  interface \"eth0\";\n  option dhcp-server-identifier 10.0.0.1;\n}\n"
      "lease {\n  interface \"eth1\";\n  option dhcp-server-identifier 10.9.9.9;\n}\n"
      "lease {\n  interface \"eth0\";\n  option dhcp-server-identifier 10.0.0.2;\n}\n";
  // A later lease for the same interface replaces an earlier one.
  EXPECT_EQ(DhclientLeaseServer(dhclient, "eth0"), "10.0.0.2");
  EXPECT_EQ(DhclientLeaseServer(dhclient, "eth1"), "10.9.9.9");
  EXPECT_EQ(DhclientLeaseServer(dhclient, "wlan0"), std::nullopt);
}

TEST(SystemFileParsers, FindPackagesInDpkgsFiles) {
  const std::string status =
      "Package: a\nVersion: 1\nDescription: first\n long text\n\n"
      "Package: b\r\nMaintainer: M\r\nVersion: 2:1.0\r\n\r\n";
  const std::optional<PackageFacts> b = DpkgPackageFacts(status, "b");
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->version, "2:1.0");
  EXPECT_EQ(b->maintainer, "M");
  // The summary is only the first line of Description.
  EXPECT_EQ(DpkgPackageFacts(status, "a")->summary, "first");
  EXPECT_EQ(DpkgPackageFacts(status, "c"), std::nullopt);

  // The path must match a whole line, not a prefix of one.
  EXPECT_TRUE(FileListHolds("/.\n/usr/bin/x\n", "/usr/bin/x"));
  EXPECT_FALSE(FileListHolds("/.\n/usr/bin/xy\n", "/usr/bin/x"));
}

TEST(ProxyFromUrl, TakesHostAndPortOfTheUrl) {
  struct Case {
    const char* url;
    const char* server;
    std::int32_t port;
    bool enabled;
  };
  // User info ends at the last @, so a password holding @ is dropped. A missing or out-of-range
  // port gives 0, bracketed IPv6 hosts keep their brackets, and blank text disables the proxy.
  for (const Case& c : {
           Case{"http://proxy.example:3128/", "proxy.example", 3128, true},
           {"http://user:p@ss@proxy.example:8080", "proxy.example", 8080, true},
           {"proxy.example", "proxy.example", 0, true},
           {"proxy.example:99999", "proxy.example", 0, true},
           {"http://[::1]:3128", "[::1]", 3128, true},
           {"  ", "", 0, false},
       }) {
    const TProxy proxy = ProxyFromUrl(c.url);
    EXPECT_EQ(proxy.server, c.server) << c.url;
    EXPECT_EQ(proxy.port, c.port) << c.url;
    EXPECT_EQ(proxy.enabled, c.enabled) << c.url;
  }
}

}  // namespace
}  // namespace kx::sysinfo

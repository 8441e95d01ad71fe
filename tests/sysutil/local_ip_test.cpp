#include "sysutil/local_ip.h"

#include <gtest/gtest.h>

#include "sysutil/testing/fake_system_facts.h"

namespace kx::sysutil {
namespace {

NetworkAdapter Adapter(std::string name, std::vector<std::uint8_t> hardware,
                       std::vector<std::string> addresses, bool up = true) {
  return {std::move(name), std::move(hardware), std::move(addresses), up, false};
}

// The system's own loopback interface, present on every Linux computer.
NetworkAdapter Lo() {
  NetworkAdapter lo = Adapter("lo", {0, 0, 0, 0, 0, 0}, {"127.0.0.1"});
  lo.loopback = true;
  return lo;
}

// When several addresses qualify, adapters with this hardware address are never chosen, even when
// a filter names them.
const std::vector<std::uint8_t> kLoopbackAdapterHardware = {0x02, 0x00, 0x4C, 0x4F, 0x4F, 0x50};

TEST(LocalIpList, ListsAddressesOfInterfacesThatAreUpWithoutLoopback) {
  FakeSystemFacts facts;
  facts.adapters = {
      Lo(), Adapter("eth0", {0, 0x11, 0x22, 0x33, 0x44, 0x55}, {"192.168.1.10", "10.1.1.1"}),
      Adapter("eth1", {0xAA, 0, 0, 0, 0, 1}, {"172.16.0.5"}, false),
      Adapter("tun0", {}, {"10.8.0.2", "127.0.0.5"})};
  EXPECT_EQ(LocalIpList(facts), (std::vector<std::string>{"192.168.1.10", "10.1.1.1", "10.8.0.2"}));
  facts.adapters.clear();
  EXPECT_TRUE(LocalIpList(facts).empty());
}

TEST(LocalIpAddress, OneAddressIsReportedWithoutLookingAtTheAdapters) {
  FakeSystemFacts facts;
  facts.adapters = {Lo(), Adapter("wlan0", kLoopbackAdapterHardware, {"192.168.7.20"})};
  // Neither the filter nor the loopback hardware address matter for a single address.
  EXPECT_EQ(LocalIpAddress(facts, "-/*/"), "192.168.7.20");
  EXPECT_EQ(LocalIpAddress(facts, ""), "192.168.7.20");
  facts.adapters = {Lo()};
  EXPECT_EQ(LocalIpAddress(facts, ""), "");
}

TEST(DirectListenAddress, IsTheReportedAddressAndNeverEveryInterface) {
  FakeSystemFacts facts;
  facts.adapters = {Lo(), Adapter("eth0", {0, 0x11, 0x22, 0x33, 0x44, 0x55}, {"192.168.1.10"}),
                    Adapter("docker0", {0xAA, 0, 0, 0, 0, 1}, {"172.17.0.1"})};
  EXPECT_EQ(DirectListenAddress(facts, ""), "192.168.1.10");
  EXPECT_EQ(DirectListenAddress(facts, "/AA*/"), "172.17.0.1");
  facts.adapters = {Lo()};
  // With no usable address, the listen address falls back to loopback rather than every interface.
  EXPECT_EQ(DirectListenAddress(facts, ""), "127.0.0.1");
}

TEST(LocalIpAddress, SeveralAddressesTakeTheFirstQualifyingAdapter) {
  FakeSystemFacts facts;
  facts.adapters = {
      Lo(),
      Adapter("kxloop", kLoopbackAdapterHardware, {"10.0.0.1"}),
      Adapter("down0", {0x00, 0x11, 0, 0, 0, 9}, {"10.9.9.9"}, false),
      Adapter("eth0", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {"127.0.0.1", "192.168.1.10"}),
      Adapter("eth1", {0xaa, 0xbb, 0xcc, 0, 0, 1}, {"172.16.0.5"}),
  };
  struct Case {
    const char* macf;
    const char* address;
  };
  for (const Case& c : {
           Case{"", "192.168.1.10"},  // lo only has 127.0.0.1; the loopback adapter never counts
           {"/*/", "192.168.1.10"},
           {"/AABB*/", "172.16.0.5"},
           {"/aabb*/", "172.16.0.5"},  // the filter ignores case
           {"/*/ -/001122334455/", "172.16.0.5"},
           {"/02004C4F4F50/", ""},                    // naming it does not bring it back
           {"/*/ garbage -/AABB*/", "192.168.1.10"},  // list ends early; exclusion holds
           {"/0011*", ""},                            // nothing but the ":" entry
           {"-/*/", ""},
       }) {
    EXPECT_EQ(LocalIpAddress(facts, c.macf), c.address) << c.macf;
  }
}

}  // namespace
}  // namespace kx::sysutil

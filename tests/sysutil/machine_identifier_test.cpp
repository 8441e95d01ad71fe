/*
 * Checks MachineIdentifier, a 20-character text made of C, eleven characters drawn from the
 * machine ID (or from the host name when no usable ID exists), and the contract number as eight
 * upper-case hex digits. The ID is read from /etc/machine-id, or from /var/lib/dbus/machine-id
 * when the first is missing or malformed.
 */
#include "sysutil/machine_identifier.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <regex>

#include "sysutil/testing/fake_system_facts.h"

namespace kx::sysutil {
namespace {

constexpr const char* kMachineId = "4c4c4544003a3110804cb8c04f4e4b32";

// Builds fake facts that hold just that one file.
FakeSystemFacts WithMachineId(std::string path, std::string content) {
  FakeSystemFacts facts;
  facts.files[std::move(path)] = std::move(content);
  return facts;
}

TEST(MachineIdentifier, HasTheFormAndEndsWithTheContractNumber) {
  const FakeSystemFacts facts = WithMachineId("/etc/machine-id", std::string(kMachineId) + "\n");
  struct Case {
    std::int32_t contract;
    const char* digits;
  };
  // The contract is written as its 32-bit two's complement, so 1234 gives 000004D2, -1 gives
  // FFFFFFFF and the minimum gives 80000000.
  for (const auto& [contract, digits] : {Case{0, "00000000"},
                                         {1234, "000004D2"},
                                         {-1, "FFFFFFFF"},
                                         {std::numeric_limits<std::int32_t>::min(), "80000000"}}) {
    const std::string id = MachineIdentifier(facts, contract);
    EXPECT_TRUE(std::regex_match(id, std::regex("C[0-9A-Z]{11}[0-9A-F]{8}"))) << id;
    EXPECT_EQ(id.substr(12), digits);
    // The first twelve characters do not depend on the contract.
    EXPECT_EQ(id.substr(0, 12), MachineIdentifier(facts, 7).substr(0, 12));
  }
}

TEST(MachineIdentifier, FollowsTheMachineIdAndFallsBackInOrder) {
  const std::string from_etc = MachineIdentifier(WithMachineId("/etc/machine-id", kMachineId), 1);

  // Stable: the host name does not matter while a machine ID exists.
  FakeSystemFacts renamed = WithMachineId("/etc/machine-id", kMachineId);
  renamed.host_name = "renamed";
  EXPECT_EQ(MachineIdentifier(renamed, 1), from_etc);

  // The D-Bus copy stands in for a missing or malformed /etc/machine-id.
  FakeSystemFacts dbus = WithMachineId("/var/lib/dbus/machine-id", kMachineId);
  EXPECT_EQ(MachineIdentifier(dbus, 1), from_etc);
  dbus.files["/etc/machine-id"] = "uninitialized\n";
  EXPECT_EQ(MachineIdentifier(dbus, 1), from_etc);

  // Another machine ID gives other characters; without one the host name decides.
  std::string other_id = kMachineId;
  other_id[0] = '5';
  EXPECT_NE(MachineIdentifier(WithMachineId("/etc/machine-id", other_id), 1), from_etc);
  FakeSystemFacts a;
  a.host_name = "pc-a";
  FakeSystemFacts b;
  b.host_name = "pc-b";
  EXPECT_NE(MachineIdentifier(a, 1), MachineIdentifier(b, 1));
  EXPECT_EQ(MachineIdentifier(a, 1), MachineIdentifier(a, 1));
  a.host_name = std::nullopt;
  // With neither a machine ID nor a host name, the identifier still has its full length.
  EXPECT_EQ(MachineIdentifier(a, 1).size(), 20u);
}

}  // namespace
}  // namespace kx::sysutil

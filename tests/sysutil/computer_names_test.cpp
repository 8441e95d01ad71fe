#include "sysutil/computer_names.h"

#include <gtest/gtest.h>

#include "sysutil/testing/fake_system_facts.h"

namespace kx::sysutil {
namespace {

TEST(ComputerName, IsTheHostNameBeforeItsFirstDotCutToFifteenBytes) {
  struct Case {
    std::optional<std::string> host;
    const char* name;
  };
  for (const Case& c : {
           Case{"pc1.corp.example", "pc1"},
           {"workstation-0042-long", "workstation-004"},
           {"abcdefghijklmnop.x", "abcdefghijklmno"},
           {"abcdefghijklmné", "abcdefghijklmn"},  // the "é" would be split at byte 15
           {".hidden", "Unknown"},
           {"", "Unknown"},
           {std::nullopt, "Unknown"},
       }) {
    FakeSystemFacts facts;
    facts.host_name = c.host;
    EXPECT_EQ(ComputerName(facts), c.name) << c.host.value_or("(none)");
  }
}

TEST(WindowsUserName, IsTheTrimmedNameOrEmpty) {
  FakeSystemFacts facts;
  facts.user_name = " anna\t";
  EXPECT_EQ(WindowsUserName(facts), "anna");
  facts.user_name = std::nullopt;
  EXPECT_EQ(WindowsUserName(facts), "");
}

TEST(WindowsDomain, DirectoryAccountsNameTheirDomainAndLocalOnesTheComputer) {
  struct Case {
    std::optional<std::string> user;
    DomainInfo expected;
  };
  for (const Case& c : {
           // An unqualified account names the computer, pc1 from pc1.corp.example, as a local
           // domain; an empty prefix gives an empty domain instead.
           Case{"anna", {"pc1", false}},
           {"CORP\\anna", {"CORP", true}},
           {"anna@corp.example", {"corp.example", true}},
           {"PC1\\anna", {"PC1", false}},  // the computer's own accounts, in another case
           {"\\anna", {"", false}},
           {std::nullopt, {"", false}},
       }) {
    FakeSystemFacts facts;
    facts.host_name = "pc1.corp.example";
    facts.user_name = c.user;
    EXPECT_EQ(WindowsDomain(facts), c.expected) << c.user.value_or("(none)");
  }
}

}  // namespace
}  // namespace kx::sysutil

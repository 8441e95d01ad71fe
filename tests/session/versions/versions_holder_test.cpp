/*
 * Checks the holder of a program's modules and their versions: listing what they support and what
 * is agreed, adopting a peer's list or an agreed list, resetting, the limit on modules created
 * from peer texts, and each module's own rules. Adopting agrees on a version for every module the
 * text names and creates unknown ones with no versions, and a module's callback hears only real
 * changes of its version. Lists come in name order, as the later-created NEWTHING shows.
 */
#include "session/versions/versions_holder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "session/versions/program_modules.h"
#include "session/versions/versioning_errors.h"

namespace kx::session::versions {
namespace {

constexpr std::int32_t kOwnBuild = 1019;

using Call = std::tuple<std::string, std::int32_t, std::int32_t>;

// Records every callback of a module.
void Watch(ModuleCompatibility& module, std::vector<Call>& calls) {
  module.SetCallback(
      false, [&calls](const std::string& name, std::int32_t old_version, std::int32_t new_version) {
        calls.emplace_back(name, old_version, new_version);
      });
}

TEST(VersionsHolder, ListsTheProgramsModules) {
  VersionsHolder holder(kOwnBuild);
  RegisterProgramModules(holder);
  EXPECT_EQ(holder.OwnList(),
            "1019;CHATVERS:(2,1);DeskEF:(6,5,4,3,2,1);USRHDL:(2,1);VoipEF:(3,2,1)");
  // Right after registering, every module stands at version 1.
  EXPECT_EQ(holder.AgreedList(), "1019;CHATVERS:(1);DeskEF:(1);USRHDL:(1);VoipEF:(1)");
  // Registering again keeps the module and its version.
  holder.Module(kChatModule, 1).SetVersion(2);
  EXPECT_EQ(holder.Module(kChatModule, 1).CurrentVersion(), 2);
}

TEST(VersionsHolder, AdoptAgreesEveryNamedModuleAndReportsChanges) {
  VersionsHolder holder(kOwnBuild);
  RegisterProgramModules(holder);
  std::vector<Call> calls;
  Watch(holder.Module(kChatModule, 1), calls);
  Watch(holder.Module(kScreenModule, 1), calls);

  // The peer's build 1000 is older than 1019, so the own lists lead: for CHATVERS, version 2 sums
  // 0 + 1 and version 1 sums 1 + 0, and the tie goes to 2.
  ASSERT_TRUE(holder.Adopt("1000;CHATVERS:(1,2);DeskEF:(1);NEWTHING:(4,3)"));
  EXPECT_EQ(holder.PeerBuild(), 1000);
  EXPECT_EQ(holder.CurrentVersion(kChatModule), 2);    // older peer: own list leads
  EXPECT_EQ(holder.CurrentVersion(kScreenModule), 1);  // unchanged, so not reported
  EXPECT_EQ(holder.CurrentVersion(kVoiceModule), 1);   // not named: untouched
  EXPECT_EQ(holder.CurrentVersion("NEWTHING"), 0);     // created empty, agrees on none
  EXPECT_EQ(calls, (std::vector<Call>{{"CHATVERS", 1, 2}}));
  // NEWTHING takes its place in the agreed list in name order, with version 0.
  EXPECT_EQ(holder.AgreedList(), "1019;CHATVERS:(2);DeskEF:(1);NEWTHING:(0);USRHDL:(1);VoipEF:(1)");

  calls.clear();
  // Build 2000 is newer, so the peer's list 1, 2 leads and the tie now goes to 1.
  ASSERT_TRUE(holder.Adopt("2000;CHATVERS:(1,2)"));  // newer peer: its list leads
  EXPECT_EQ(calls, (std::vector<Call>{{"CHATVERS", 2, 1}}));
}

TEST(VersionsHolder, IgnoresTextsThatAreNoVersionTexts) {
  VersionsHolder holder(kOwnBuild);
  RegisterProgramModules(holder);
  const std::string before = holder.AgreedList();
  // Both adopting methods refuse each text, and none of these texts changes the agreed list,
  // creates a module or sets a peer build.
  for (const char* text : {"", "abc;CHATVERS:(2)", "CHATVERS:(2)", "1;\"CHATVERS:(2)"}) {
    EXPECT_FALSE(holder.Adopt(text)) << text;
    EXPECT_FALSE(holder.AdoptAgreed(text)) << text;
  }
  EXPECT_EQ(holder.AgreedList(), before);
  EXPECT_EQ(holder.OwnList().find("abc"), std::string::npos);
  EXPECT_FALSE(holder.PeerBuild());
}

// With equal builds each side lets the other's list lead, so the side adopting the offer and the
// side adopting the answer reach different versions; the agreed list makes them one.
TEST(VersionsHolder, HandshakeWithEqualBuildsEndsOnTheAgreedList) {
  VersionsHolder offerer(kOwnBuild);
  VersionsHolder answerer(kOwnBuild);
  // Both run the same build and support the same two versions, in opposite order.
  RegisterModule(offerer, "M", 0, {2, 1});
  RegisterModule(answerer, "M", 0, {1, 2});

  const std::string offer = offerer.OwnList();    // Msg_VersionOffer
  const std::string answer = answerer.OwnList();  // Msg_VersionList
  // Each side lets the other's list lead, so the answerer takes 2 and the offerer takes 1.
  ASSERT_TRUE(answerer.Adopt(offer));
  ASSERT_TRUE(offerer.Adopt(answer));
  EXPECT_EQ(answerer.CurrentVersion("M"), 2);
  EXPECT_EQ(offerer.CurrentVersion("M"), 1);

  // Adopting the offerer's agreed list brings the answerer to the offerer's version.
  ASSERT_TRUE(answerer.AdoptAgreed(offerer.AgreedList()));  // Msg_VersionAgreed
  EXPECT_EQ(answerer.CurrentVersion("M"), offerer.CurrentVersion("M"));
}

TEST(VersionsHolder, AdoptAgreedNeverSetsAVersionTheModuleCannotSpeak) {
  VersionsHolder holder(kOwnBuild);
  RegisterProgramModules(holder);
  std::vector<Call> calls;
  Watch(holder.Module(kVoiceModule, 1), calls);

  // CHATVERS takes 2, which it supports; DeskEF's 9 is not supported, VoipEF names no version and
  // USRHDL's entry is unreadable, so these three fall to 0.
  ASSERT_TRUE(holder.AdoptAgreed("1019;CHATVERS:(2);DeskEF:(9);VoipEF:();USRHDL:(x)"));
  EXPECT_EQ(holder.CurrentVersion(kChatModule), 2);
  EXPECT_EQ(holder.CurrentVersion(kScreenModule), 0);
  EXPECT_EQ(holder.CurrentVersion(kVoiceModule), 0);
  EXPECT_EQ(holder.CurrentVersion(kCompartmentModule), 0);
  // Only the watched VoipEF reports, going from 1 to 0.
  EXPECT_EQ(calls, (std::vector<Call>{{"VoipEF", 1, 0}}));
}

TEST(VersionsHolder, ResetAllSetsNoneAndReportsOnlyChanges) {
  VersionsHolder holder(kOwnBuild);
  RegisterProgramModules(holder);
  holder.Module(kChatModule, 1).SetVersion(0);
  std::vector<Call> calls;
  Watch(holder.Module(kChatModule, 1), calls);
  Watch(holder.Module(kScreenModule, 1), calls);

  // CHATVERS is already 0 and stays quiet, while DeskEF drops from 1 and reports.
  holder.ResetAll();
  EXPECT_EQ(calls, (std::vector<Call>{{"DeskEF", 1, 0}}));
  EXPECT_EQ(holder.AgreedList(), "1019;CHATVERS:(0);DeskEF:(0);USRHDL:(0);VoipEF:(0)");
}

TEST(VersionsHolder, PeerTextsCreateABoundedNumberOfModules) {
  VersionsHolder holder(kOwnBuild);
  RegisterProgramModules(holder);
  // Five rounds of 60 new names each ask for 300 modules beyond the program's own.
  for (int round = 0; round < 5; ++round) {
    std::string text = "1";
    for (int i = 0; i < 60; ++i)
      text += ";X" + std::to_string(round) + "_" + std::to_string(i) + ":(1)";
    ASSERT_TRUE(holder.Adopt(text));
  }
  const std::string list = holder.OwnList();
  // Each module adds one semicolon to the list, so their count is the number of modules, which
  // stops at kMaxModules.
  EXPECT_EQ(static_cast<std::size_t>(std::count(list.begin(), list.end(), ';')),
            VersionsHolder::kMaxModules);
}

TEST(ModuleCompatibility, EnforcesItsVersionRules) {
  VersionsHolder holder(kOwnBuild);
  ModuleCompatibility& module = holder.Module("M", 1);
  module.AddVersion(3);
  // Adding a version a second time keeps only one entry.
  module.AddVersion(3);
  EXPECT_EQ(module.SupportedVersions(), (std::vector<std::int32_t>{3}));
  // Version 3 plus 31 more fills the list to kMaxVersions.
  for (std::int32_t v = 4; v < 4 + 31; ++v) module.AddVersion(v);
  EXPECT_EQ(module.SupportedVersions().size(), ModuleCompatibility::kMaxVersions);
  try {
    module.AddVersion(100);
    FAIL() << "33rd version accepted";
  } catch (const EVersioningError& e) {
    EXPECT_NE(dynamic_cast<const EVersionTooManyVersions*>(&e), nullptr);
    EXPECT_STREQ(e.what(), "Too many supported Versions");
  }
  // 0 can never be added as a supported version.
  EXPECT_THROW(module.AddVersion(0), EVersionNotSupportedError);

  // 0 can be set without being supported, and 5 is supported; 2 is not, so setting it throws and
  // leaves 5 in place.
  module.SetVersion(0);
  module.SetVersion(5);
  try {
    module.SetVersion(2);
    FAIL() << "unsupported version accepted";
  } catch (const EVersionNotSupportedError& e) {
    EXPECT_STREQ(e.what(), "Illegal versiontype");
  }
  EXPECT_EQ(module.CurrentVersion(), 5);
}

TEST(ModuleCompatibility, CallbackCalledAtOnceGetsMinusOne) {
  VersionsHolder holder(kOwnBuild);
  ModuleCompatibility& module = RegisterModule(holder, "M", 2, {2, 1});
  std::vector<Call> calls;
  module.SetCallback(
      true, [&](const std::string& name, std::int32_t old_version, std::int32_t new_version) {
        calls.emplace_back(name, old_version, new_version);
        EXPECT_EQ(holder.CurrentVersion("M"), new_version);  // may use the holder
      });
  module.SetVersion(1);
  // Setting 1 again changes nothing and calls no callback.
  module.SetVersion(1);
  EXPECT_EQ(calls, (std::vector<Call>{{"M", -1, 2}, {"M", 2, 1}}));
}

}  // namespace
}  // namespace kx::session::versions

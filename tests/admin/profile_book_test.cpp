/*
 * Tests ProfileBook, which keeps the profiles, the current profile and the running configuration,
 * and applies profiles, single options and received configurations to the running configuration.
 * BuildStandardProfile copies the running configuration into a current profile and derives the
 * locked options from it; SelectProfile, ApplyProfile and SetOption change the unlocked options
 * and give the participant's share to the ConfigurationSender. ApplyReceived filters incoming text
 * and reports each refusal through the log callback, and TakeServerProfiles and ToServerRecord
 * convert between profiles and server records.
 */
#include "admin/profiles/profile_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/profiles/registered_options.h"

namespace kx::profiles {
namespace {

using config::BoolKey;
using config::ConfigValue;
using config::IntKey;

// Keeps every text handed over and always reports success.
class SentTexts final : public ConfigurationSender {
 public:
  bool SendConfiguration(std::string_view text) override {
    texts.emplace_back(text);
    return true;
  }
  std::vector<std::string> texts;
};

class CountingListener final : public OptionListener {
 public:
  void OptionChanged(std::string_view key, std::int64_t, const ConfigValue&) override {
    keys.emplace_back(key);
  }
  std::vector<std::string> keys;
};

class ProfileBookTest : public ::testing::Test {
 protected:
  // fcsb at 0 and kvfa on are set before any test builds the standard profile, because the locked
  // set is taken from the running configuration at that moment.
  ProfileBookTest() {
    RegisterProgramOptions(registry_);
    running_.Set(IntKey::fcsb, 0);  // chat left out by the start configuration
    running_.Set(BoolKey::kvfa, true);
    book_.SetSender(&sent_);
  }

  // A profile whose configuration text is given.
  TKXProfile& Profile(const std::string& name, std::string_view text) {
    return book_.AddOrUpdateProfile(name, ProfileKind::kServer, text, ProfileAccess{});
  }

  OptionRegistry registry_;
  config::TClientProgrammKonfig running_{config::ConfigEnvironment{}};
  std::vector<std::string> log_;
  // Built from registry_, running_ and log_, which are declared above it; sent_ is attached in the
  // constructor body, once every member exists.
  ProfileBook book_{registry_, running_,
                    [this](std::string_view line) { log_.emplace_back(line); }};
  SentTexts sent_;
};

TEST_F(ProfileBookTest, StandardProfileIsCurrentAndLocksWhatTheStartLeftOut) {
  ProfileAccess access;
  access.all_consultants = 0;
  // A profile without a name serves as the template, and the standard profile takes its access,
  // here all_consultants at 0.
  book_.AddOrUpdateProfile(std::nullopt, ProfileKind::kLocal, "", access);  // the template
  running_.Set(BoolKey::afmg, false);
  book_.BuildStandardProfile();

  ASSERT_NE(book_.Current(), nullptr);
  EXPECT_EQ(book_.Current()->name, "Standardprofil");
  EXPECT_EQ(book_.Current()->kind, ProfileKind::kLocal);
  EXPECT_EQ(book_.Current()->access.all_consultants, 0);
  EXPECT_EQ(registry_.OptionsToText(*book_.Current()->konfig, {}, false),
            registry_.OptionsToText(running_, {}, false));
  // fcsb at 0, infs (afmg off) and azim (azip off by default); ikvf's switch kvfa is on.
  EXPECT_EQ(book_.LockedOptions(), (KeySet{"azim", "fcsb", "infs"}));
  // HoldsOnlyCurrent is true because the template did not stay as a profile of its own.
  EXPECT_TRUE(book_.HoldsOnlyCurrent());
}

TEST_F(ProfileBookTest, ApplyingAProfileChangesLiveOptionsAndSendsWhatTheParticipantTakes) {
  book_.BuildStandardProfile();
  CountingListener listener;
  registry_.AddOptionListener("ffts", listener, 0);
  registry_.AddOptionListener("fcsb", listener, 0);
  // Written with this case, selected below with another: the lookup ignores case.
  TKXProfile& profile = Profile("Ohne Dateien", "fcst:1;ffts:0;fftt:1;fcsb:2;infs:1;azim:1;azsb:1");
  ASSERT_TRUE(book_.SelectProfile("ohne dateien"));

  EXPECT_EQ(running_.Get(IntKey::ffts), 0);
  EXPECT_EQ(running_.Get(IntKey::fcst), 1);
  // The listener sees only ffts, because the locked fcsb was not changed at all.
  EXPECT_EQ(running_.Get(IntKey::fcsb), 0) << "locked: the start left chat out";
  EXPECT_FALSE(running_.Get(BoolKey::azim)) << "locked: azip is off";
  EXPECT_TRUE(running_.Get(BoolKey::infs));
  EXPECT_EQ(listener.keys, std::vector<std::string>{"ffts"});
  // Steering keys become the participant's compartments; this side's keys stay here.
  ASSERT_EQ(sent_.texts.size(), 1u);
  // fcst:1 is sent as fcsb:0 and azsb as azim:1, while fcst, fftt, infs and the locked keys stay
  // here; selecting applies the profile but leaves the standard profile current.
  EXPECT_EQ(sent_.texts[0], "fcsb:0;ffts:0;azim:1;");
  EXPECT_EQ(book_.Current()->name, "Standardprofil");

  // Applying it again changes nothing and sends nothing.
  book_.ApplyProfile(*profile.konfig);
  EXPECT_EQ(sent_.texts.size(), 1u);
  EXPECT_FALSE(book_.SelectProfile("Gibt es nicht"));
}

// Each SetOption that changes something sends its own text, translated by the rules, so fcst:1
// goes out as fcsb:0.
TEST_F(ProfileBookTest, SetOptionSendsOnlyWhatLeavesThisSide) {
  book_.BuildStandardProfile();
  book_.SetOption("fcst", 1);
  book_.SetOption("ffts", 1);  // this side's compartment: not sent
  book_.SetOption("inra", 1);  // not registered: ignored
  book_.SetOption("tmsf", 600);
  EXPECT_EQ(sent_.texts, (std::vector<std::string>{"fcsb:0;", "tmsf:600;"}));
  EXPECT_EQ(running_.Get(IntKey::ffts), 1);

  book_.SetSender(nullptr);  // no session: the change is made all the same
  book_.SetOption("fcst", 2);
  EXPECT_EQ(running_.Get(IntKey::fcst), 2);
  EXPECT_EQ(sent_.texts.size(), 2u);
}

TEST_F(ProfileBookTest, ReceivedConfigurationIsAppliedThroughTheWhitelist) {
  book_.BuildStandardProfile();
  CountingListener listener;
  registry_.AddOptionListener("fwbs", listener, 0);
  // The second fwbs:1 finds the value already set, so the returned list holds one change and the
  // listener is called once.
  const auto changed = book_.ApplyReceived("fwbs:1;fcsb:2;hosi:3;fcst:1;fwbs:1");
  EXPECT_EQ(changed, (std::vector<TKXOptionValuePair>{{"fwbs", 1}}));
  EXPECT_EQ(listener.keys.size(), 1u);
  EXPECT_EQ(running_.Get(IntKey::fcsb), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "Msg_Configuration: option 'fcsb' refused (locked)",
                      "Msg_Configuration: option 'hosi' refused (not a live option)",
                      "Msg_Configuration: option 'fcst' refused (decided by this side)"}));
  EXPECT_EQ(running_.Get(IntKey::fcst), 2);
  EXPECT_TRUE(sent_.texts.empty()) << "nothing goes back";

  // A broken string is refused whole, so even its fwbs:2 leaves the value at 1.
  EXPECT_TRUE(book_.ApplyReceived("fwbs:2;\"broken").empty());
  EXPECT_EQ(running_.Get(IntKey::fwbs), 1);
}

// Taking the server's list drops every profile except the current one and adds each record with
// its number and access.
TEST_F(ProfileBookTest, ServerProfilesReplaceAllButTheCurrentAndKeepTheirNumbers) {
  book_.BuildStandardProfile();
  Profile("Alt", "");
  mediation::TProfil chat_only;
  chat_only.profile_number = 17;
  chat_only.name = "Nur Chat";
  chat_only.consultant_config = "ffts:0;fftt:1";
  chat_only.all_participants = 0;
  chat_only.participant_users.Add("kunde1");
  book_.TakeServerProfiles({chat_only});

  ASSERT_EQ(book_.Profiles().Count(), 2u);
  EXPECT_EQ(book_.FindProfile("alt"), -1);
  EXPECT_TRUE(book_.IsServerProfile("NUR CHAT"));
  EXPECT_FALSE(book_.IsServerProfile("Standardprofil"));
  const TKXProfile& profile = book_.Profiles().At(1);
  EXPECT_EQ(profile.profile_number, 17);
  EXPECT_EQ(profile.access.all_participants, 0);
  EXPECT_EQ(profile.konfig->Get(IntKey::ffts), 0);

  // consultant_config is the profile's full option text; participant_config holds only what goes
  // to the participant, so ffts is there and fftt is not.
  const mediation::TProfil record = book_.ToServerRecord(profile);
  EXPECT_EQ(record.profile_number, 17);
  EXPECT_EQ(record.name, "Nur Chat");
  EXPECT_EQ(record.consultant_config, registry_.OptionsToText(*profile.konfig, {}, false));
  EXPECT_NE(record.participant_config.find("ffts:0;"), std::string::npos);
  EXPECT_EQ(record.participant_config.find("fftt:"), std::string::npos);
  EXPECT_EQ(record.participant_users.Count(), 1u);

  // A name differing in case only is the same profile: its configuration stays.
  ProfileAccess access;
  access.all_consultants = 0;
  book_.AddOrUpdateProfile("nur chat", ProfileKind::kServer, "ffts:2", access);
  EXPECT_EQ(book_.Profiles().Count(), 2u);
  EXPECT_EQ(profile.konfig->Get(IntKey::ffts), 0);
  EXPECT_EQ(profile.access.all_consultants, 0);
}

// With no current profile, ClearProfiles(false) removes everything; once one exists it keeps that
// one, and ClearProfiles(true) removes it as well.
TEST_F(ProfileBookTest, ClearProfilesKeepsTheCurrentOneUnlessAllGo) {
  Profile("Eins", "");
  book_.ClearProfiles(false);  // no current profile: all go
  EXPECT_EQ(book_.Profiles().Count(), 0u);
  book_.BuildStandardProfile();
  Profile("Zwei", "");
  book_.ClearProfiles(false);
  EXPECT_TRUE(book_.HoldsOnlyCurrent());
  book_.ClearProfiles(true);
  EXPECT_EQ(book_.Profiles().Count(), 0u);
  EXPECT_EQ(book_.Current(), nullptr);
}

}  // namespace
}  // namespace kx::profiles

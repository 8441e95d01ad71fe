// A consultant's session with the profiles' feature against the participant's engine over
// 127.0.0.1: a profile applied at the consultant changes the participant's live options, and
// what the participant sends passes the consultant's whitelist.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "admin/profiles/profile_book.h"
#include "admin/profiles/registered_options.h"
#include "admin/profiles/session/profile_session_feature.h"
#include "loopback_fixture.h"
#include "participant/live/live_options.h"

namespace kx::profiles {
namespace {


class ProfilesLoopback : public session::sitzung::test::LoopbackFixture {
 protected:
  // The same ticket is added to tickets_ and given to the direct participant when it starts.
  static constexpr const char* kTicket = "4711;challenge;response";

  // With afmg off the standard profile locks infs, which the whitelist test relies on; the
  // standard profile is built before any session starts.
  ProfilesLoopback() {
    konfig_.Set(config::BoolKey::ptpb, true);
    konfig_.Set(config::IntKey::cpub, 0);
    konfig_.Set(config::BoolKey::afmg, false);  // remote control may not be switched on
    tickets_.Add(kTicket);
    RegisterProgramOptions(options_);
    book_.BuildStandardProfile();
  }

  bool Run(const std::function<bool()>& done) override { return RunUntil(done); }

  // The participant applies each received configuration to live_ and collects its change lines;
  // participant_sends is the text it sends back to the consultant.
  void Connect(std::string participant_sends = {}) {
    sitzung_ = Make(nullptr, nullptr, {&feature_});
    ASSERT_NE(sitzung_->Listener(), nullptr);
    participant::ParticipantPeer::Config peer;
    peer.configuration = [this](std::string_view text) {
      const participant::LiveOptions::Outcome outcome = live_.Apply(text);
      changes_.insert(changes_.end(), outcome.changes.begin(), outcome.changes.end());
    };
    peer.configuration_to_send = std::move(participant_sends);
    StartDirectParticipant(peer, kTicket);
  }

  bool Changed(const std::string& line) const {
    return std::find(changes_.begin(), changes_.end(), line) != changes_.end();
  }

  OptionRegistry options_;
  std::vector<std::string> log_;
  // The book reports every refused entry here, one line each.
  ProfileBook book_{options_, konfig_, [this](std::string_view line) { log_.emplace_back(line); }};
  ProfileSessionFeature feature_{book_, {}};
  participant::LiveOptions live_;
  std::vector<std::string> changes_;
};

TEST_F(ProfilesLoopback, AProfileAppliedAtTheConsultantChangesTheParticipantsOptions) {
  book_.AddOrUpdateProfile("Ohne Chat", ProfileKind::kServer, "fcst:1;fftt:1;fcsb:2", {});
  book_.AddOrUpdateProfile("Mit Chat", ProfileKind::kServer, "fcst:2;fftt:2", {});
  Connect();
  // The session opens with what the participant takes of the standard profile.
  ASSERT_TRUE(Run([this] { return Changed("option: fcsb=1"); }));

  ASSERT_TRUE(book_.SelectProfile("ohne chat"));
  // Waits until the profile's options have reached the participant's live options.
  ASSERT_TRUE(Run([this] { return live_.Value("fcsb") == "0" && live_.Value("ffts") == "0"; }));
  EXPECT_EQ(konfig_.Get(config::IntKey::fcst), 1);
  EXPECT_EQ(konfig_.Get(config::IntKey::fcsb), 2) << "this side keeps its chat";

  ASSERT_TRUE(book_.SelectProfile("Mit Chat"));
  ASSERT_TRUE(Run([this] { return live_.Value("fcsb") == "1"; }));
  EXPECT_EQ(live_.Value("ffts"), "1");
  EndFromOneSide(true);
}

TEST_F(ProfilesLoopback, AParticipantSendingKeysOutsideTheWhitelistChangesNothing) {
  const std::string url = konfig_.Get(config::TextKey::vmsu);
  Connect("ptpb:0;vmsu:http://elsewhere.example/;infs:1;hosi:1;fftt:2");
  // Five lines means every sent key has been checked, one refusal each.
  ASSERT_TRUE(Run([this] { return log_.size() >= 5; }));
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "Msg_Configuration: option 'ptpb' refused (not a live option)",
                      "Msg_Configuration: option 'vmsu' refused (not a live option)",
                      "Msg_Configuration: option 'infs' refused (locked)",
                      "Msg_Configuration: option 'hosi' refused (not a live option)",
                      "Msg_Configuration: option 'fftt' refused (decided by this side)"}));
  // None of the refused keys changed the consultant's configuration, and the session did not grant
  // remote control.
  EXPECT_TRUE(konfig_.Get(config::BoolKey::ptpb));
  EXPECT_EQ(konfig_.Get(config::TextKey::vmsu), url);
  EXPECT_FALSE(konfig_.Get(config::BoolKey::infs));
  EXPECT_FALSE(sitzung_->RemoteControlGranted());
  EndFromOneSide(true);
}

}  // namespace
}  // namespace kx::profiles

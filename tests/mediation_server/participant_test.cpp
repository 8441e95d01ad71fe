// A participant joining a prepared session, the relay's check, and the growing delay after
// wrong numbers or passwords.
#include <gtest/gtest.h>

#include "mediation/objects/profil.h"
#include "service_fixture.h"

namespace kx::mediation_server {
namespace {

using foundation::IntToStr;
using foundation::TIntStringMap;

class Participant : public test::ServiceTest {
 protected:
  // Runs after ServiceTest's constructor, so the service is ready. number_ is the prepared session
  // number and key_ its session key.
  Participant() : consultant_(NewClient("10.0.0.1")), participant_(NewClient()) {
    number_ = SignIn(*consultant_);
    key_ = mediation::TVerbindungsDaten2::CreateFromString(
               Prepare(*consultant_, number_, "sesam").Lookup(433))
               ->session_key;
  }

  // The error name of a join, "" when it worked.
  std::string Join(std::int32_t number, const std::string& password,
                   const std::string& address = "10.0.0.2") {
    // The address is set before every join, because failures and delays are counted per caller
    // address.
    participant_->SetAddress(address);
    return participant_->Refusal(900, {{110, IntToStr(number)}, {111, password}, {117, "Kunde"}});
  }

  std::unique_ptr<Client> consultant_;
  std::unique_ptr<Client> participant_;
  std::int32_t number_ = 0;
  std::string key_;
};

// The profile must exist before the consultant prepares with it. The join then answers the
// profile's participant configuration after the default one and names the profile in 430.
TEST_F(Participant, JoinsWithTheRightPasswordAndTheProfileSettings) {
  mediation::TProfil profile;
  profile.name = "Schulung";
  profile.participant_config = "fwbs:2;";
  ASSERT_TRUE(context_.profiles.Insert(kContract, profile));
  const std::int32_t number = SignIn(*consultant_);
  // The session is prepared with an empty password, so the participant joins by sending an empty
  // 111.
  Prepare(*consultant_, number, "", 0, "Schulung");

  auto& participant = participant_;
  const TIntStringMap r = participant->Call(900, {{110, IntToStr(number)}, {111, ""}});
  EXPECT_EQ(r.Lookup(106), "fcsb:1;fwbs:2;");
  EXPECT_EQ(r.Lookup(430), "Schulung");
  // Joined, the participant is side 2 of that session and of no other.
  EXPECT_EQ(participant->Refusal(408, {{110, IntToStr(number)}, {116, "2"}, {440, "Caller"}}), "");
  // Side 1 belongs to the consultant, so naming it is bad data, and 439 is refused for lack of
  // right. The fixture's own session number_ was never joined by this client.
  EXPECT_EQ(participant->Refusal(408, {{110, IntToStr(number)}, {116, "1"}}),
            "EUngueltigeDatenException");
  EXPECT_EQ(participant->Refusal(439, {{110, IntToStr(number)}, {116, "2"}, {111, "neu"}}),
            "EKeineBerechtigungException");
  EXPECT_EQ(participant->Refusal(408, {{110, IntToStr(number_)}, {116, "2"}}),
            "ENichtAngemeldetException");
  EXPECT_EQ(participant->Refusal(15, {{110, IntToStr(number)}}), "");
}

TEST_F(Participant, WrongNumberOrPasswordIsOneClearRefusal) {
  EXPECT_EQ(Join(number_, "Sesam"), "EFalscheSitzungsdatenException");
  EXPECT_EQ(Join(number_ + 1, "sesam"), "EFalscheSitzungsdatenException");
  EXPECT_EQ(Join(number_, "sesam"), "");
  // The consultant ends the session: its number admits nobody any more.
  consultant_->Call(431, {{110, IntToStr(number_)}, {116, "1"}});
  EXPECT_EQ(Join(number_, "sesam"), "EFalscheSitzungsdatenException");
}

TEST_F(Participant, ChangedPasswordAdmitsOnlyWithTheNewOne) {
  consultant_->Call(439, {{110, IntToStr(number_)}, {116, "1"}, {117, "B"}, {111, "neu"}});
  EXPECT_EQ(Join(number_, "sesam"), "EFalscheSitzungsdatenException");
  EXPECT_EQ(Join(number_, "neu"), "");
}

TEST_F(Participant, OneSourcesFailuresGrowItsDelayButLockNobodyElseOut) {
  // Three failures are free; each further one doubles the time that source must wait.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Join(number_, "falsch", "10.0.1.1"), "EFalscheSitzungsdatenException");
  }
  // After four failures the fifth attempt from that address must wait, even with the right
  // password, and the message gives one second.
  EXPECT_EQ(Join(number_, "sesam", "10.0.1.1"), "ESpaeterVersuchenException");
  EXPECT_EQ(participant_->last_message,
            "Zu viele Fehlversuche. Bitte versuchen Sie es in einer Sekunde erneut.");
  // Someone else's failures do not keep the real participant out.
  EXPECT_EQ(Join(number_, "sesam", "10.0.2.1"), "");
  // Advancing the test clock one second ends that wait. The next failure doubles it to two
  // seconds, so the right password is refused one second later and admitted after the second.
  clock_.Advance(std::chrono::seconds(1));
  EXPECT_EQ(Join(number_, "falsch", "10.0.1.1"), "EFalscheSitzungsdatenException");
  clock_.Advance(std::chrono::seconds(1));
  EXPECT_EQ(Join(number_, "sesam", "10.0.1.1"), "ESpaeterVersuchenException");
  clock_.Advance(std::chrono::seconds(1));
  EXPECT_EQ(Join(number_, "sesam", "10.0.1.1"), "");
  // Success forgets the failures.
  EXPECT_EQ(Join(number_, "falsch", "10.0.1.1"), "EFalscheSitzungsdatenException");
  EXPECT_EQ(Join(number_, "sesam", "10.0.1.1"), "");
}

TEST_F(Participant, GuessesFromManyAddressesSpendTheSessionsBudgetNotItsAccess) {
  // Each address fails only once, so no single address is delayed; the failures add up against the
  // session itself.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Join(number_, "falsch", "10.0.1." + IntToStr(i)), "EFalscheSitzungsdatenException");
  }
  // The budget is spent: a further address gets one try before it must wait...
  EXPECT_EQ(Join(number_, "falsch", "10.0.3.1"), "EFalscheSitzungsdatenException");
  EXPECT_EQ(Join(number_, "sesam", "10.0.3.1"), "ESpaeterVersuchenException");
  // ...and the participant who knows the password still gets in at the first try.
  EXPECT_EQ(Join(number_, "sesam", "10.0.3.2"), "");
}

// Derivations counts slow password hashes. Relay checks of the live session and joins to unknown
// numbers must not add any.
TEST_F(Participant, ChecksOfALiveSessionAndOfUnknownNumbersNeedNoSlowHash) {
  const std::string ticket = IntToStr(number_) + ";challenge-text;response-text";
  const std::uint64_t before = hasher_.Derivations();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(participant_->Refusal(901, {{110, IntToStr(number_)}, {111, "sesam"}, {438, ticket}}),
              "");
    EXPECT_EQ(Join(number_ + 1 + i, "sesam", "10.0.4." + IntToStr(i)),
              "EFalscheSitzungsdatenException");
  }
  EXPECT_EQ(Join(number_, "sesam"), "");
  EXPECT_EQ(Join(number_, "falsch", "10.0.4.9"), "EFalscheSitzungsdatenException");
  EXPECT_EQ(hasher_.Derivations(), before);
  // A changed password is hashed once and known from then on.
  consultant_->Call(439, {{110, IntToStr(number_)}, {116, "1"}, {117, "B"}, {111, "neu"}});
  EXPECT_EQ(Join(number_, "neu"), "");
  EXPECT_EQ(Join(number_, "sesam"), "EFalscheSitzungsdatenException");
  // Exactly one derivation was added for the new password, and the old password no longer admits.
  EXPECT_EQ(hasher_.Derivations(), before + 1);
}

TEST_F(Participant, OneAddressGuessingManyNumbersIsSlowedButOthersStillJoin) {
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Join(number_ + i, "x", "10.6.6.6"), "EFalscheSitzungsdatenException");
  }
  EXPECT_EQ(Join(number_, "sesam", "10.6.6.6"), "ESpaeterVersuchenException");
  EXPECT_EQ(Join(number_, "sesam", "10.0.0.2"), "");
}

// Only the right password learns that the planned number is not yet opened; a wrong one gets the
// usual refusal. Once the consultant prepares that number with the same password, the join works.
TEST_F(Participant, APlannedSessionNotYetOpenedSaysSoToTheRightPasswordOnly) {
  const auto planned = consultant_->Call(
      23, {{123, "0;0;chef;termin;Termin;45000.5;45000.75;0;0;360"}, {114, "DE"}});
  const std::int32_t number = foundation::StrToInt(planned.Lookup(124));
  EXPECT_EQ(Join(number, "termin"), "ESitzungNichtEroeffnetException");
  EXPECT_EQ(Join(number, "falsch"), "EFalscheSitzungsdatenException");
  Prepare(*consultant_, number_, "termin", number);
  EXPECT_EQ(Join(number, "termin"), "");
}

// 901 requires the exact ticket, so one extra character fails. 21 naming contract 8 instead of 7
// is refused the same way.
TEST_F(Participant, RelayChecksNumberPasswordAndTicket) {
  auto& relay = participant_;
  const std::string ticket = IntToStr(number_) + ";challenge-text;response-text";
  const auto check = [&](const std::string& password, const std::string& t) {
    return relay->Refusal(901, {{110, IntToStr(number_)}, {111, password}, {438, t}});
  };
  EXPECT_EQ(check("sesam", ticket), "");
  EXPECT_EQ(check("sesam", ticket + "x"), "EFalscheSitzungsdatenException");
  EXPECT_EQ(check("falsch", ticket), "EFalscheSitzungsdatenException");
  EXPECT_EQ(relay->Call(901, {{110, IntToStr(number_)}, {111, "sesam"}, {438, ticket}}).Lookup(102),
            "7");
  EXPECT_EQ(
      relay->Refusal(
          21, {{110, IntToStr(number_)}, {111, "sesam"}, {102, "8"}, {201, "O"}, {438, ticket}}),
      "EFalscheSitzungsdatenException");
}

TEST_F(Participant, WrongTicketsFromAnotherCallerDoNotLockTheRelayOut) {
  const std::string ticket = IntToStr(number_) + ";challenge-text;response-text";
  participant_->SetAddress("10.6.6.6");
  for (int i = 0; i < 8; ++i) {
    participant_->Refusal(901, {{110, IntToStr(number_)}, {111, "sesam"}, {438, "falsch"}});
  }
  EXPECT_EQ(participant_->Refusal(901, {{110, IntToStr(number_)}, {111, "sesam"}, {438, ticket}}),
            "ESpaeterVersuchenException");
  participant_->SetAddress("10.0.0.9");
  EXPECT_EQ(participant_->Refusal(901, {{110, IntToStr(number_)}, {111, "sesam"}, {438, ticket}}),
            "");
}

// From kRelaySource, parameter 101 names the client that failures are counted under. From any
// other caller it is ignored and failures count under the caller's own address, so eight different
// claimed clients still delay 10.7.7.7.
TEST_F(Participant, AStrangersWrongTicketsThroughTheRelayDoNotHoldBackTheRealRegistration) {
  const std::string ticket = IntToStr(number_) + ";challenge-text;response-text";
  const auto check = [&](const std::string& caller, const std::string& client,
                         const std::string& t) {
    participant_->SetAddress(caller);
    return participant_->Refusal(
        901, {{110, IntToStr(number_)}, {111, "sesam"}, {438, t}, {101, client}});
  };
  for (int i = 0; i < 8; ++i) check(kRelaySource, "10.6.6.6", "falsch");
  EXPECT_EQ(check(kRelaySource, "10.6.6.6", ticket), "ESpaeterVersuchenException");
  EXPECT_EQ(check(kRelaySource, "10.0.0.9", ticket), "");
  // Only a relay may name the client: anyone else is counted under its own address.
  for (int i = 0; i < 8; ++i) check("10.7.7.7", "10.1.1." + IntToStr(i), "falsch");
  EXPECT_EQ(check("10.7.7.7", "10.1.1.99", ticket), "ESpaeterVersuchenException");
}

}  // namespace
}  // namespace kx::mediation_server

// The consultant's and the participant's engines wired together in memory: the whole handshake
// with and without a security code, both viewing directions, then a long run of cycles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "cycle_probe.h"
#include "session/connection/testing/peer_pair.h"

namespace kx::session::connection {
namespace {

using testing::PairOptions;
using testing::PeerPair;
using Stage = ParticipantConnection::Stage;
using ::testing::ElementsAre;

// The participant's cipher state deciphers the consultant's latest cycle.
void ExpectInStep(const PeerPair& pair) {
  // The probe starts from the participant's state, so kFine shows that both ciphers advanced over
  // the same cycles.
  EXPECT_EQ(testing::ProbeStatus(pair, pair.to_participant.last), CycleStatus::kFine);
}

TEST(HandshakeTest, OpensWithPlainMarkerAndOfferIsAnsweredPlainWithoutMovingTheCipher) {
  PeerPair pair;
  // The state is saved before Open, so the test can show that the plain handshake cycles leave
  // both ciphers where they started.
  const auto initial = pair.consultant_cipher.SaveState();
  ASSERT_EQ(pair.Open(), 0);
  // Open sends the end marker alone and unenciphered.
  EXPECT_THAT(pair.to_participant.last, ElementsAre(0x4B, 0x58, 0x43, 0x45));

  ASSERT_EQ(pair.Exchange(), 0);
  // Offer and zero hello went plain, the consultant ignored that hello and answered its list.
  EXPECT_NE(pair.to_consultant.last[0], kEncipheredMark);
  EXPECT_NE(pair.to_participant.last[0], kEncipheredMark);
  // ProbeCycle reads plain cycles too, so these kinds come from the unenciphered answer.
  EXPECT_THAT(testing::Kinds(testing::ProbeCycle(pair, pair.to_participant.last)),
              ElementsAre(static_cast<std::uint8_t>(MsgKind::kVersionList)));
  EXPECT_EQ(pair.consultant_cipher.SaveState(), initial);
  EXPECT_EQ(pair.participant_cipher.SaveState(), initial);
  // No hello has been checked yet, so the key is not proven.
  EXPECT_FALSE(pair.consultant->KeyChecked());
}

TEST(HandshakeTest, WithoutCodeReachesRunningAndStaysInStepForThousandsOfCycles) {
  PeerPair pair;
  ASSERT_EQ(pair.Open(), 0);
  pair.ExchangeUntilAwaitingCode();
  ASSERT_EQ(pair.participant->CurrentStage(), Stage::kAwaitingCode);
  EXPECT_TRUE(pair.consultant->KeyChecked());
  // The participant holds each identity field as it came over from the consultant. The consultant
  // shows the participant's computer name as the peer's display name.
  EXPECT_EQ(pair.consultant->AgreedBuild(), 1019);
  EXPECT_EQ(pair.consultant_versions.CurrentVersion("CHATVERS"), 2);
  EXPECT_EQ(pair.participant_versions.CurrentVersion("CHATVERS"), 2);
  EXPECT_EQ(pair.participant->ConsultantName(), "Berater M\xC3\xBCller");
  EXPECT_EQ(pair.participant->ConsultantNumber(), 12345);
  EXPECT_EQ(pair.participant->ConsultantComputer(), "beraterpc");
  EXPECT_EQ(pair.participant->ConsultantFeatures(), 15u);
  EXPECT_EQ(pair.participant->FileTypeFilter(), "*.exe");
  EXPECT_EQ(pair.consultant->PeerDisplayName(), "teilnehmerpc");
  // Without ask_code, the host is never asked for a code.
  EXPECT_EQ(pair.host.code_asks, 0);

  // The zero code request is answered with code 1 at once; the participant then shows.
  ASSERT_EQ(pair.Exchange(), 0);
  EXPECT_EQ(pair.participant->CurrentStage(), Stage::kRunning);
  // In the default direction the participant shows its screen and the consultant watches.
  EXPECT_EQ(pair.participant->Role(), ScreenRole::kShower);
  EXPECT_EQ(pair.consultant->Role(), ScreenRole::kWatcher);

  // Thousands of enciphered cycles run here. The streamed message names the first cycle whose
  // exchange fails.
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(pair.Exchange(), 0) << "cycle " << i;
  ExpectInStep(pair);
  // Screen records after the check never travel plain.
  EXPECT_EQ(pair.to_participant.last[0], kEncipheredMark);
  EXPECT_EQ(pair.to_consultant.last[0], kEncipheredMark);
  // No end was recorded: the end text is still empty and the end hook never ran.
  EXPECT_TRUE(pair.host.end_text.empty());
  EXPECT_EQ(pair.host.end_calls, 0);
}

TEST(HandshakeTest, ModuleNamesBeyondAsciiAgreeOnBothSides) {
  // Version texts travel as Windows-1252, both ways, so such a name must be decoded on receipt.
  PeerPair pair;
  // The last two bytes are one non-ASCII character in UTF-8.
  const std::string name = "Bildschirm\xC3\xBC";
  for (versions::VersionsHolder* holder : {&pair.consultant_versions, &pair.participant_versions}) {
    // Both holders get the same module with versions 3 and 2. Both sides then expect 3, the higher
    // of the shared versions.
    versions::ModuleCompatibility& module = holder->Module(name, 0);
    module.AddVersion(3);
    module.AddVersion(2);
  }
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  ASSERT_EQ(pair.participant->CurrentStage(), Stage::kAwaitingCode);
  EXPECT_EQ(pair.consultant_versions.CurrentVersion(name), 3);
  EXPECT_EQ(pair.participant_versions.CurrentVersion(name), 3);
}

TEST(HandshakeTest, RecordsTheHandshakeAsTheRecordingExpects) {
  PeerPair pair;
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  using Seen = std::tuple<int, bool, int>;  // kind, must-data, direction
  std::vector<Seen> seen;
  for (const auto& e : pair.recorder.entries) seen.emplace_back(e.kind, e.must, e.direction);
  // Own version list (must), the received agreed list (must), then the sent identity records;
  // not the features, the hello answer or the file type filter.
  EXPECT_EQ(seen, (std::vector<Seen>{{48, true, 1},
                                     {49, true, 1},
                                     {19, false, 0},
                                     {18, false, 0},
                                     {12, false, 0},
                                     {13, false, 0}}));
  // The host's recheck hook ran exactly once during the handshake.
  EXPECT_EQ(pair.host.rechecks, 1);
}

TEST(HandshakeTest, DirectionByteMakesTheConsultantShow) {
  // Direction 1 in the hello answer makes the consultant show and the participant watch.
  PeerPair pair(PairOptions{.direction = 1});
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  ASSERT_EQ(pair.Exchange(), 0);
  EXPECT_EQ(pair.participant->Role(), ScreenRole::kWatcher);
  EXPECT_EQ(pair.consultant->Role(), ScreenRole::kShower);
  // The host is told of exactly one direction, the consultant's shower role.
  EXPECT_THAT(pair.host.directions, ElementsAre(ScreenRole::kShower));
  for (int i = 0; i < 200; ++i) ASSERT_EQ(pair.Exchange(), 0);
  ExpectInStep(pair);
  // The shower records its updates as kind 5, the watcher's data it receives too.
  int own_updates = 0;
  int received = 0;
  for (const auto& e : pair.recorder.entries) {
    // Direction 0 with role 1 counts updates written while showing. Direction 1 counts screen data
    // received from the watcher.
    if (e.kind == 5 && e.direction == 0 && e.role == 1) ++own_updates;
    if (e.kind == 5 && e.direction == 1) ++received;
  }
  EXPECT_GT(own_updates, 100);
  EXPECT_GT(received, 100);
}

TEST(HandshakeTest, UserSwitchesDirectionAtTheNextScreenRecord) {
  PeerPair pair;
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  pair.Exchange();
  ASSERT_EQ(pair.consultant->Role(), ScreenRole::kWatcher);
  // The switch is requested between cycles and applied at a later screen record. Five exchanges
  // give it time to reach both sides.
  pair.consultant->RequestDirectionSwitch(ScreenRole::kShower);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(pair.Exchange(), 0);
  EXPECT_EQ(pair.consultant->Role(), ScreenRole::kShower);
  EXPECT_EQ(pair.participant->Role(), ScreenRole::kWatcher);
  // Changing direction must not put the ciphers out of step.
  ExpectInStep(pair);
}

// This describes one way the consultant answers the security code prompt, a name for the test and
// whether the session should go on running.
struct CodeCase {
  const char* name;
  enum { kRight, kWrong, kNotANumber, kCancel } entry;
  bool runs;
  // This lets gtest print a case by its name in failure output.
  friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }
};

class SecurityCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(SecurityCodeTest, EntryDecidesTheSession) {
  const CodeCase& c = GetParam();
  PeerPair pair(PairOptions{.ask_code = true});
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  ASSERT_EQ(pair.Exchange(), 0);
  // With ask_code set, the host asks for the code exactly once.
  ASSERT_EQ(pair.host.code_asks, 1);
  const std::int32_t expected = pair.participant->ExpectedCode();
  // The participant's own code has at least six digits, unlike the code 1 sent when no code is
  // asked.
  EXPECT_GE(expected, 100000);
  // The participant keeps cycling while the user types.
  ASSERT_EQ(pair.Exchange(), 0);

  switch (c.entry) {
    case CodeCase::kRight:
      pair.consultant->SubmitSecurityCode(std::to_string(expected));
      break;
    case CodeCase::kWrong:
      // This number parses but is off by one, so it does not match.
      pair.consultant->SubmitSecurityCode(std::to_string(expected + 1));
      break;
    case CodeCase::kNotANumber:
      // This starts with digits but is not a number as a whole, so it must not be taken as a code.
      pair.consultant->SubmitSecurityCode("12ab");
      break;
    case CodeCase::kCancel:
      pair.consultant->CancelSecurityCode();
      break;
  }
  // These exchanges let the code or the refusal travel across and be acted on.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(pair.Exchange(), 0);
  if (c.runs) {
    EXPECT_EQ(pair.participant->CurrentStage(), Stage::kRunning);
    EXPECT_EQ(pair.consultant->Role(), ScreenRole::kWatcher);
    EXPECT_EQ(pair.host.end_calls, 0);
    ExpectInStep(pair);
    return;
  }
  // A failed or cancelled entry ends the participant and leaves the consultant without a screen
  // role.
  EXPECT_TRUE(pair.participant->Ended());
  EXPECT_EQ(pair.consultant->Role(), ScreenRole::kNone);
  EXPECT_GE(pair.host.end_calls, 1);
  // Only a submitted code is checked for the mismatch message; cancelling is not.
  if (c.entry != CodeCase::kCancel) {
    EXPECT_THAT(pair.host.messages, ElementsAre(std::string(kKeyMismatchMessage)));
  }
}

// Only the right code keeps the session running. Each name also serves as its test case's suffix.
INSTANTIATE_TEST_SUITE_P(Entries, SecurityCodeTest,
                         ::testing::Values(CodeCase{"Right", CodeCase::kRight, true},
                                           CodeCase{"Wrong", CodeCase::kWrong, false},
                                           CodeCase{"NotANumber", CodeCase::kNotANumber, false},
                                           CodeCase{"Cancelled", CodeCase::kCancel, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace kx::session::connection

// The consultant's check of the peer's hello: build, check block and the mediation session
// decide; a refusal goes out alone and then ends the session.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cycle_probe.h"
#include "session/connection/check_text.h"
#include "session/connection/hello_record.h"
#include "session/connection/record_values.h"
#include "session/connection/testing/peer_pair.h"

namespace kx::session::connection {
namespace {

using testing::PeerPair;
using testing::PlainCycle;
using testing::ProbedRecord;
using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }

// Opens the connection and hands the consultant the participant's offer with its zero hello, so
// the next hello is the one that is checked. Returns the offered list.
std::string Offered(PeerPair& pair, testing::LastCycle& sink) {
  pair.Open();
  const std::string offer = pair.participant_versions.OwnList();
  EXPECT_EQ(pair.consultant->HandleCycle(
                PeerPair::kConnectionId,
                PlainCycle({{47, Text(offer)}, {1, Bytes(kHelloBytes, 0)}}), sink),
            0);
  return offer;
}

// The participant's hello, its check block enciphered with the participant's cipher (right key)
// or with another.
Bytes CheckedHello(PeerPair& pair, std::int32_t build, bool right_key) {
  HelloRecord hello{{4, 1, 0, build}, CheckText(PeerPair::kSessionNumber)};
  foundation::SessionCipher wrong("another key");
  (right_key ? pair.participant_cipher : wrong).Encipher(hello.check);
  return EncodeHello(hello);
}

struct HelloCase {
  const char* name;
  std::int32_t build;
  bool right_key;
  bool mediation_valid;
  std::string end_text;
  std::string message_start;  // empty: no message
  std::uint8_t status;
  std::uint8_t key_check;
  friend void PrintTo(const HelloCase& c, std::ostream* os) { *os << c.name; }
};

class HelloCheckTest : public ::testing::TestWithParam<HelloCase> {};

TEST_P(HelloCheckTest, AnswersAndActsOnTheCheck) {
  const HelloCase& c = GetParam();
  PeerPair pair;
  pair.mediation.valid = c.mediation_valid;
  pair.host.end_text = "earlier";
  testing::LastCycle sink;
  const std::string offer = Offered(pair, sink);
  constexpr std::uint8_t kRecording = static_cast<std::uint8_t>(MsgKind::kRecording);
  const Bytes cycle = PlainCycle({{49, Text(offer)},
                                  {1, CheckedHello(pair, c.build, c.right_key)},
                                  {kRecording, U32Bytes(1)}});
  ASSERT_EQ(pair.consultant->HandleCycle(PeerPair::kConnectionId, cycle, sink), 0);

  const std::vector<ProbedRecord> answer = testing::ProbeCycle(pair, sink.last);
  ASSERT_FALSE(answer.empty());
  ASSERT_EQ(answer[0].kind, static_cast<std::uint8_t>(MsgKind::kHelloAnswer));
  const auto decoded = DecodeHelloAnswer(answer[0].data);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->status, c.status);
  EXPECT_EQ(decoded->key_check, c.key_check);
  EXPECT_EQ(pair.host.end_text, c.end_text);
  if (c.message_start.empty()) {
    EXPECT_TRUE(pair.host.messages.empty());
  } else {
    ASSERT_EQ(pair.host.messages.size(), 1u);
    EXPECT_THAT(pair.host.messages[0], StartsWith(c.message_start));
  }

  if (c.status == kHelloRefused) {
    // The refusal goes out alone, the record behind the hello is not acted on, and the session
    // ends after the answer.
    EXPECT_EQ(answer.size(), 1u);
    EXPECT_EQ(decoded->agreed_build, 0);
    EXPECT_EQ(decoded->direction, 0);
    EXPECT_TRUE(pair.host.recording_messages.empty());
    EXPECT_EQ(pair.host.end_calls, 1);
    EXPECT_FALSE(pair.consultant->KeyChecked());
  } else {
    EXPECT_THAT(testing::Kinds(answer), ElementsAre(2, 19, 18, 21, 12, 13, 54));
    EXPECT_EQ(sink.last[0], kEncipheredMark);  // the file type filter is a function record
    EXPECT_EQ(decoded->agreed_build, c.build);
    // The key is checked now, and the plain cycle's record behind the hello is not the
    // handshake's: anyone could have appended it.
    EXPECT_TRUE(pair.host.recording_messages.empty());
    EXPECT_EQ(pair.host.end_calls, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hellos, HelloCheckTest,
    ::testing::Values(HelloCase{"Build477", 477, true, true, "", "", kHelloAccepted, 1},
                      HelloCase{
                          "Build476", 476, true, true, "earlier (704)",
                          std::string(kOldPeerMessage) +
                              "\r\n\r\nVersionsinformationen:\r\nBeraterprogramm 4.1.0.1019\r\n"
                              "Teilnehmerprogramm 4.1.0.476",
                          kHelloRefused, 1},
                      HelloCase{"BadCheckBlock", 1019, false, true, " (707)",
                                std::string(kKeyMismatchMessage), kHelloRefused, 0},
                      HelloCase{"MediationSessionGone", 1019, true, false, "earlier (709)",
                                std::string(kServerLostMessage), kHelloRefused, 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HelloCheckTest, SecondHelloOfACycleIsSkipped) {
  // Each checked hello asks the mediation server and may show a dialog, before any key is
  // needed: a cycle full of them must not repeat that.
  PeerPair pair;
  testing::LastCycle sink;
  Offered(pair, sink);
  const Bytes hello = CheckedHello(pair, 1019, true);
  ASSERT_EQ(pair.consultant->HandleCycle(PeerPair::kConnectionId,
                                         PlainCycle({{1, hello}, {1, hello}}), sink),
            0);
  EXPECT_EQ(pair.mediation.begins, 1);
  EXPECT_TRUE(pair.consultant->KeyChecked());
  EXPECT_EQ(pair.host.end_calls, 0);
  EXPECT_THAT(testing::Kinds(testing::ProbeCycle(pair, sink.last)),
              ElementsAre(2, 19, 18, 21, 12, 13, 54));
}

TEST(HelloCheckTest, RefusedHelloIsTheLastRecordActedOn) {
  PeerPair pair;
  testing::LastCycle sink;
  const std::string offer = Offered(pair, sink);
  // Handshake records are acted on before the key check; behind a refusal they must not be.
  ASSERT_EQ(pair.consultant->HandleCycle(
                PeerPair::kConnectionId,
                PlainCycle({{1, CheckedHello(pair, 1019, false)}, {48, Text(offer)}}), sink),
            0);
  EXPECT_THAT(testing::Kinds(testing::ProbeCycle(pair, sink.last)), ElementsAre(2));
  EXPECT_EQ(pair.host.end_calls, 1);
}

TEST(HelloCheckTest, WrongKeyedParticipantIsRefusedAndEnds) {
  PeerPair pair(testing::PairOptions{.participant_key = "not the session key"});
  pair.Open();
  for (int i = 0; i < 3; ++i) pair.Exchange();
  EXPECT_EQ(pair.host.end_text, " (707)");
  EXPECT_EQ(pair.host.end_calls, 1);
  EXPECT_TRUE(pair.participant->Ended());
  EXPECT_THAT(pair.participant->EndReason(), HasSubstr("key"));
}

}  // namespace
}  // namespace kx::session::connection

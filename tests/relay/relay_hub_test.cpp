#include "relay/relay_hub.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/transport/transport_packet.h"
#include "platform/reactor.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_random.h"

namespace kx::relay {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace cmd = net::command;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes U32Bytes(std::uint32_t value) {
  const auto payload = net::U32Payload(value);
  return Bytes(payload.begin(), payload.end());
}

Bytes Packet(std::uint32_t command, std::uint32_t id, const Bytes& payload = {}) {
  return net::EncodePacket(command, id, payload);
}

struct ScriptedLinks final : RelayLinks {
  bool Send(net::SockId socket, std::span<const std::uint8_t> body) override {
    sent[socket].emplace_back(body.begin(), body.end());
    return true;
  }
  void Close(net::SockId socket) override { closed.insert(socket); }
  void Prove(net::SockId socket) override { proven.insert(socket); }
  void RefuseNotAPacket(net::SockId socket) override { refused.insert(socket); }

  std::map<net::SockId, std::vector<Bytes>> sent;
  std::set<net::SockId> closed;
  std::set<net::SockId> proven;
  std::set<net::SockId> refused;
};

constexpr std::uint32_t kSession = 4711;

// One scripted leg: its peer address and, once given, its connection id.
struct Leg {
  std::string peer;
  std::uint32_t id = 0;
};

class RelayHubTest : public ::testing::Test {
 protected:
  RelayHubTest() {
    tickets_.Add("4711;challenge-a;response-a");
    tickets_.Add("4712;challenge-b;response-b");
  }

  // Sends body on a fresh socket and returns that socket's answers.
  std::vector<Bytes> Ask(const Leg& leg, const Bytes& body, net::SockId socket = 0) {
    if (socket == 0) socket = next_socket_++;
    hub_.OnFrame(socket, leg.peer, body);
    return links_.sent[socket];
  }
  net::DecodedPacket Only(const std::vector<Bytes>& answers) {
    EXPECT_EQ(answers.size(), 1u);
    if (answers.size() != 1) return {};
    decoded_keep_ = answers[0];
    return net::DecodePacket(decoded_keep_);
  }
  // The code of the single error report in answers, -1 when it is something else.
  int ErrorCode(const std::vector<Bytes>& answers) {
    const net::DecodedPacket d = Only(answers);
    if (d.verdict != net::PacketVerdict::kPacket || d.packet.command != cmd::kErrorReport) {
      return -1;
    }
    return static_cast<int>(net::PayloadU32(d.packet).value_or(0));
  }

  // Challenge and Code_Test: the leg is admitted to session and has an id.
  Leg Admitted(std::string peer, std::uint32_t session = kSession,
               std::string challenge = "challenge-a") {
    Leg leg{std::move(peer)};
    Ask(leg, Packet(cmd::kChallenge, session, Text(challenge)));
    const net::DecodedPacket answer = Only(Ask(leg, Packet(cmd::kTest, 0)));
    leg.id = answer.packet.connection_id;
    return leg;
  }
  std::uint32_t Connect(const Leg& leg, std::uint32_t session = kSession) {
    const net::DecodedPacket answer =
        Only(Ask(leg, Packet(cmd::kConnect, leg.id, U32Bytes(session))));
    return answer.packet.command;
  }
  // Two legs admitted and connected to kSession.
  std::pair<Leg, Leg> Paired() {
    Leg a = Admitted("10.0.0.1");
    Leg b = Admitted("10.0.0.2");
    EXPECT_EQ(Connect(a), cmd::kConnectWait);
    EXPECT_EQ(Connect(b), cmd::kConnect);
    EXPECT_EQ(Connect(a), cmd::kConnect);
    return {a, b};
  }
  Bytes Data(std::uint32_t number, const Leg& leg, std::string_view payload) {
    return Packet(cmd::kDataBase + number, leg.id, Text(payload));
  }

  testing::FakeClock clock_;
  platform::Reactor reactor_{clock_};
  testing::FakeRandom random_{7};
  net::tAuthTicketStore tickets_;
  ScriptedLinks links_;
  std::vector<std::string> log_;
  RelayHub hub_{reactor_, clock_,   links_,
                random_,  tickets_, [this](std::string_view line) { log_.emplace_back(line); }};
  net::SockId next_socket_ = 1;
  Bytes decoded_keep_;
};

TEST_F(RelayHubTest, AnswersOnlyTheRegisteredChallengeAndAdmitsOnlyItsPeers) {
  Leg leg{"10.0.0.1"};
  const net::DecodedPacket answer =
      Only(Ask(leg, Packet(cmd::kChallenge, kSession, Text("challenge-a"))));
  EXPECT_EQ(answer.packet.command, cmd::kChallengeAnswer);
  EXPECT_EQ(answer.packet.connection_id, kSession);
  EXPECT_EQ(Bytes(answer.packet.payload.begin(), answer.packet.payload.end()), Text("response-a"));

  // A wrong challenge, or one for a session without ticket, gets no answer at all.
  Leg stranger{"10.9.9.9"};
  const net::SockId wrong = next_socket_;
  EXPECT_TRUE(Ask(stranger, Packet(cmd::kChallenge, kSession, Text("challenge-b"))).empty());
  EXPECT_TRUE(Ask(stranger, Packet(cmd::kChallenge, 999, Text(""))).empty());
  EXPECT_TRUE(links_.closed.count(wrong));
  // Without a passed challenge there is no connection id.
  EXPECT_EQ(ErrorCode(Ask(stranger, Packet(cmd::kTest, 0))), 893);
}

TEST_F(RelayHubTest, EachAnsweredChallengeAdmitsOneConnectionWhileItsTicketHolds) {
  const Bytes challenge = Packet(cmd::kChallenge, kSession, Text("challenge-a"));
  // A frame socket: only the socket that answered the challenge gets a connection id.
  hub_.OnFrame(100, "10.0.0.1", challenge, true);
  hub_.OnFrame(101, "10.0.0.1", Packet(cmd::kTest, 0), true);
  EXPECT_EQ(ErrorCode(links_.sent[101]), 893);
  hub_.OnFrame(100, "10.0.0.1", Packet(cmd::kTest, 0), true);
  ASSERT_EQ(links_.sent[100].size(), 2u);
  EXPECT_EQ(net::DecodePacket(links_.sent[100][1]).packet.command, cmd::kTest);

  // Tunnel requests: one connection id per answered challenge, so a neighbour behind the same
  // address gets none.
  const Leg a = Admitted("10.0.0.5");
  EXPECT_NE(a.id, 0u);
  EXPECT_EQ(ErrorCode(Ask(Leg{"10.0.0.5"}, Packet(cmd::kTest, 0))), 893);
  // Two programs behind one address that both answered get one id each.
  Ask(Leg{"10.0.0.6"}, challenge);
  Ask(Leg{"10.0.0.6"}, challenge);
  EXPECT_EQ(Only(Ask(Leg{"10.0.0.6"}, Packet(cmd::kTest, 0))).packet.command, cmd::kTest);
  EXPECT_EQ(Only(Ask(Leg{"10.0.0.6"}, Packet(cmd::kTest, 0))).packet.command, cmd::kTest);
  EXPECT_EQ(ErrorCode(Ask(Leg{"10.0.0.6"}, Packet(cmd::kTest, 0))), 893);
  // A new ticket revokes every admission made with the old one.
  const Leg b = Admitted("10.0.0.6");
  EXPECT_EQ(Connect(b), cmd::kConnectWait);
  const Leg late = Admitted("10.0.0.7");
  tickets_.Add("4711;challenge-new;response-new");
  EXPECT_EQ(Connect(a), 0u);  // admitted with the old ticket
  EXPECT_EQ(ErrorCode(links_.sent[next_socket_ - 1]), 893);
  EXPECT_EQ(Connect(b), 0u);  // waiting under the old ticket
  EXPECT_EQ(ErrorCode(links_.sent[next_socket_ - 1]), 893);
  EXPECT_EQ(Connect(late), 0u);
  EXPECT_EQ(hub_.LegCount(), 0u);

  // An admission unused for its lifetime is gone too.
  const Leg slow = Admitted("10.0.0.8", kSession, "challenge-new");
  clock_.Advance(RelayHub::kAdmissionLife + std::chrono::milliseconds(1));
  EXPECT_EQ(Connect(slow), 0u);
  const Leg quick = Admitted("10.0.0.9", kSession, "challenge-new");
  EXPECT_EQ(Connect(quick), cmd::kConnectWait);
}

TEST_F(RelayHubTest, ConnectionIdsAreRandomNonZeroAndDistinct) {
  std::set<std::uint32_t> ids;
  for (int i = 0; i < 50; ++i) {
    const Leg leg = Admitted("10.0.0.1");
    EXPECT_NE(leg.id, 0u);
    ids.insert(leg.id);
  }
  EXPECT_EQ(ids.size(), 50u);
}

TEST_F(RelayHubTest, ConnectWaitsUntilTheOtherLegIsThere) {
  Leg a = Admitted("10.0.0.1");
  Leg b = Admitted("10.0.0.1");  // both legs behind one address
  EXPECT_EQ(Connect(a), cmd::kConnectWait);
  EXPECT_EQ(Connect(a), cmd::kConnectWait);
  const net::DecodedPacket answer = Only(Ask(b, Packet(cmd::kConnect, b.id, U32Bytes(kSession))));
  EXPECT_EQ(answer.packet.command, cmd::kConnect);
  EXPECT_EQ(answer.packet.connection_id, b.id);
  EXPECT_EQ(net::PayloadU32(answer.packet), kSession);
  EXPECT_EQ(Connect(a), cmd::kConnect);
}

TEST_F(RelayHubTest, RefusesLegsThatDoNotBelong) {
  Leg a = Admitted("10.0.0.1");
  // Admitted to 4711, asking for 4712 (whose ticket it does not know).
  EXPECT_EQ(Connect(a, 4712), 0u);
  EXPECT_EQ(ErrorCode(links_.sent[next_socket_ - 1]), 893);
  // A Code_Connect payload that is not 4 bytes.
  EXPECT_EQ(ErrorCode(Ask(a, Packet(cmd::kConnect, a.id, Text("12")))), 895);

  auto [x, y] = Paired();
  // A third leg for a session that has two.
  Leg third = Admitted("10.0.0.3");
  EXPECT_EQ(Connect(third), 0u);
  EXPECT_EQ(ErrorCode(links_.sent[next_socket_ - 1]), 893);
  // A packet naming a leg from another address names no connection.
  Leg thief{"10.0.0.66", x.id};
  EXPECT_EQ(ErrorCode(Ask(thief, Data(1, thief, "steal"))), 892);
  // Data before Code_Connect was answered with 3 names no connection either.
  Leg early = Admitted("10.0.0.4", 4712, "challenge-b");
  EXPECT_EQ(ErrorCode(Ask(early, Data(1, early, "x"))), 892);
}

TEST_F(RelayHubTest, RelaysInStrictAlternationWhicheverLegIsFirst) {
  auto [a, b] = Paired();  // a speaks (starts with 1), b answers (starts with 0)
  net::SockId b_waiting = next_socket_;
  EXPECT_TRUE(Ask(b, Data(0, b, "")).empty()) << "nothing to answer yet";
  for (std::uint32_t k = 1; k <= 3; ++k) {
    const std::string cycle = "cycle " + std::to_string(k);
    const std::string reply = "answer " + std::to_string(k);
    const net::SockId a_socket = next_socket_;
    EXPECT_TRUE(Ask(a, Data(k, a, cycle)).empty()) << "waits for the answer";
    // b's waiting packet k - 1 is answered with a's packet k ...
    EXPECT_EQ(links_.sent[b_waiting], std::vector<Bytes>{Data(k, b, cycle)}) << "round " << k;
    // ... and b's packet k, its answer, is a's answer; b's packet then waits for a's next.
    b_waiting = next_socket_;
    EXPECT_TRUE(Ask(b, Data(k, b, reply)).empty());
    EXPECT_EQ(links_.sent[a_socket], std::vector<Bytes>{Data(k, a, reply)}) << "round " << k;
  }
  // Each cycle and answer counted once, however often a leg repeats its packets.
  EXPECT_EQ(hub_.CurrentLoad(), (RelayHub::Load{1, 2, 3 * (7 + 8)}));
}

TEST_F(RelayHubTest, SpeakersPacketWaitsForTheAnswererToAsk) {
  auto [a, b] = Paired();
  const net::SockId a_socket = next_socket_;
  Ask(a, Data(1, a, "cycle 1"));
  EXPECT_EQ(Ask(b, Data(0, b, "")), std::vector<Bytes>{Data(1, b, "cycle 1")});
  EXPECT_TRUE(links_.sent[a_socket].empty());
  Ask(b, Data(1, b, "answer 1"));
  EXPECT_EQ(links_.sent[a_socket], std::vector<Bytes>{Data(1, a, "answer 1")});
}

TEST_F(RelayHubTest, TwoLegsClaimingOnePartAreRefused) {
  auto [a, b] = Paired();
  Ask(a, Data(1, a, "cycle 1"));
  EXPECT_EQ(ErrorCode(Ask(b, Data(1, b, "cycle 1 too"))), 891);
  EXPECT_EQ(hub_.LegCount(), 0u);
}

TEST_F(RelayHubTest, RepeatsGetTheSavedAnswerByteForByte) {
  auto [a, b] = Paired();
  Ask(b, Data(0, b, ""));
  Ask(a, Data(1, a, "c1"));
  // b lost its answer to packet 0 and asks again.
  EXPECT_EQ(Ask(b, Data(0, b, "")), std::vector<Bytes>{Data(1, b, "c1")});
  const net::SockId b_waiting = next_socket_;
  Ask(b, Data(1, b, "p1"));
  // a lost its answer and sends packet 1 again, twice.
  EXPECT_EQ(Ask(a, Data(1, a, "c1")), std::vector<Bytes>{Data(1, a, "p1")});
  EXPECT_EQ(Ask(a, Data(1, a, "c1")), std::vector<Bytes>{Data(1, a, "p1")});
  // Going on afterwards works as before.
  Ask(a, Data(2, a, "c2"));
  EXPECT_EQ(links_.sent[b_waiting], std::vector<Bytes>{Data(2, b, "c2")});
}

TEST_F(RelayHubTest, RetryWhileWaitingMovesTheAnswerToTheNewestSocket) {
  auto [a, b] = Paired();
  const net::SockId first = next_socket_;
  Ask(a, Data(1, a, "c1"));
  const net::SockId second = next_socket_;
  Ask(a, Data(1, a, "c1"));
  EXPECT_TRUE(links_.closed.count(first));
  Ask(b, Data(0, b, ""));
  Ask(b, Data(1, b, "p1"));
  EXPECT_TRUE(links_.sent[first].empty());
  EXPECT_EQ(links_.sent[second], std::vector<Bytes>{Data(1, a, "p1")});
}

TEST_F(RelayHubTest, LostWaitingSocketIsRecoveredByTheRepeat) {
  auto [a, b] = Paired();
  const net::SockId gone = next_socket_;
  Ask(a, Data(1, a, "c1"));
  hub_.OnSocketGone(gone);
  Ask(b, Data(0, b, ""));
  Ask(b, Data(1, b, "p1"));
  EXPECT_TRUE(links_.sent[gone].empty());
  EXPECT_EQ(Ask(a, Data(1, a, "c1")), std::vector<Bytes>{Data(1, a, "p1")});
}

struct BadPacketCase {
  const char* name;
  int code;
};

class RelayHubBadPacketTest : public RelayHubTest,
                              public ::testing::WithParamInterface<BadPacketCase> {};

TEST_P(RelayHubBadPacketTest, EndsThePairAndTellsBothLegs) {
  auto [a, b] = Paired();
  Ask(a, Data(1, a, "c1"));
  Ask(b, Data(0, b, ""));
  Ask(b, Data(1, b, "p1"));
  Ask(a, Data(2, a, "c2"));
  const net::SockId b_waiting = next_socket_;
  Ask(b, Data(2, b, "p2"));  // waits for a's packet 3

  Bytes bad;
  const std::string name = GetParam().name;
  if (name == "stale") bad = Data(1, a, "old");
  if (name == "ahead") bad = Data(4, a, "skipped");
  if (name == "length") {
    bad = Data(3, a, "a3");
    bad.push_back(0);
  }
  if (name == "oversized") bad = Packet(cmd::kDataBase + 3, a.id, Bytes(65503, 1));
  if (name == "report") bad = Packet(cmd::kErrorReport, a.id, U32Bytes(4242));
  if (name == "report46") bad = Packet(cmd::kErrorReport2, a.id, U32Bytes(4242));
  const bool report = name.rfind("report", 0) == 0;
  EXPECT_EQ(ErrorCode(Ask(a, bad)), report ? 1 : GetParam().code);
  EXPECT_EQ(ErrorCode(links_.sent[b_waiting]), GetParam().code);
  EXPECT_EQ(hub_.LegCount(), 0u);
  EXPECT_EQ(ErrorCode(Ask(a, Data(3, a, "c3"))), 892);
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayHubBadPacketTest,
                         ::testing::Values(BadPacketCase{"stale", 801}, BadPacketCase{"ahead", 891},
                                           BadPacketCase{"length", 896},
                                           BadPacketCase{"oversized", 896},
                                           BadPacketCase{"report", 4242},
                                           BadPacketCase{"report46", 4242}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RelayHubTest, AnErrorReportReachesAnIdleOtherLegOnItsNextPacket) {
  auto [a, b] = Paired();
  const Bytes report = Packet(cmd::kErrorReport, a.id, U32Bytes(999));
  EXPECT_EQ(ErrorCode(Ask(a, report)), 1);
  EXPECT_EQ(hub_.LegCount(), 1u);
  EXPECT_EQ(ErrorCode(Ask(b, Data(0, b, ""))), 999);
  EXPECT_EQ(hub_.LegCount(), 0u);
}

TEST_F(RelayHubTest, InactivityEndsTheSilentLegAndTellsTheOtherWith800) {
  auto [a, b] = Paired();
  clock_.Advance(std::chrono::seconds(30));
  reactor_.RunOnce(0);
  const net::SockId a_waiting = next_socket_;
  Ask(a, Data(1, a, "a1"));
  clock_.Advance(std::chrono::milliseconds(59999));
  reactor_.RunOnce(0);
  EXPECT_TRUE(links_.sent[a_waiting].empty());
  clock_.Advance(std::chrono::milliseconds(1));
  reactor_.RunOnce(0);
  EXPECT_EQ(ErrorCode(links_.sent[a_waiting]), 800);
  EXPECT_EQ(hub_.LegCount(), 0u);
}

// Both legs on frame sockets: the leg whose socket closes ends at once, and the other is told
// 800 on the packet it waits with, or on its next one.
TEST_F(RelayHubTest, AFrameSocketThatClosesEndsItsLegAndTellsTheOtherAtOnce) {
  for (const bool other_waits : {true, false}) {
    SCOPED_TRACE(other_waits ? "other leg waiting" : "other leg idle");
    const net::SockId a_socket = next_socket_++;
    const net::SockId b_socket = next_socket_++;
    const auto on_frame_socket = [&](net::SockId socket, const std::string& peer) {
      hub_.OnFrame(socket, peer, Packet(cmd::kChallenge, kSession, Text("challenge-a")), true);
      hub_.OnFrame(socket, peer, Packet(cmd::kTest, 0), true);
      const Leg leg{peer, net::DecodePacket(links_.sent[socket].back()).packet.connection_id};
      hub_.OnFrame(socket, peer, Packet(cmd::kConnect, leg.id, U32Bytes(kSession)), true);
      return leg;
    };
    const Leg a = on_frame_socket(a_socket, "10.0.0.1");
    const Leg b = on_frame_socket(b_socket, "10.0.0.2");
    hub_.OnFrame(a_socket, a.peer, Packet(cmd::kConnect, a.id, U32Bytes(kSession)), true);
    ASSERT_EQ(net::DecodePacket(links_.sent[a_socket].back()).packet.command, cmd::kConnect);
    if (other_waits) hub_.OnFrame(b_socket, b.peer, Data(0, b, ""), true);
    links_.sent[b_socket].clear();

    hub_.OnSocketGone(a_socket);
    EXPECT_EQ(log_.back(), "connection " + std::to_string(a.id) + ": socket closed");
    if (other_waits) {
      EXPECT_EQ(ErrorCode(links_.sent[b_socket]), 800);
    } else {
      EXPECT_TRUE(links_.sent[b_socket].empty());
      hub_.OnFrame(b_socket, b.peer, Data(0, b, ""), true);
      EXPECT_EQ(ErrorCode(links_.sent[b_socket]), 800);
    }
    EXPECT_EQ(hub_.LegCount(), 0u);
    // Its own later sockets closing is no news to anyone.
    hub_.OnSocketGone(b_socket);
    EXPECT_EQ(hub_.LegCount(), 0u);
  }
}

TEST_F(RelayHubTest, ForeignRequestsAndUnknownCommands) {
  Leg leg{"10.0.0.1"};
  const net::SockId browser = next_socket_;
  EXPECT_TRUE(Ask(leg, Text("GET / HTTP/1.1")).empty());
  EXPECT_TRUE(links_.refused.count(browser));
  const net::DecodedPacket answer = Only(Ask(leg, Packet(7, 0)));
  EXPECT_EQ(answer.packet.command, cmd::kNotUnderstood);
  EXPECT_EQ(answer.packet.connection_id, 7u);
  EXPECT_EQ(ErrorCode(Ask(leg, Packet(cmd::kErrorReport, 12345, Bytes(4, 0)))), 892);
}

// Hostile traffic: random commands, ids, numbers and lengths from three addresses, some of
// them admitted. The hub must answer each socket at most once and never touch freed legs (the
// sanitizers watch), and one session never holds more than two legs.
TEST_F(RelayHubTest, SurvivesRandomTraffic) {
  testing::FakeRandom dice(99);
  const auto roll = [&dice](std::uint32_t below) {
    std::uint8_t bytes[4];
    dice.Fill(bytes);
    const std::uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                (static_cast<std::uint32_t>(bytes[3]) << 24);
    return value % below;
  };
  std::vector<Leg> legs = {Admitted("10.0.0.1"), Admitted("10.0.0.2"), Admitted("10.0.0.1"),
                           Leg{"10.0.0.3", 77}};
  const std::uint32_t commands[] = {0, 1, 2, 3, 42, 44, 45, 46, 99, 1000, 1001, 1002, 1003};
  for (int i = 0; i < 5000; ++i) {
    const Leg& leg = legs[roll(static_cast<std::uint32_t>(legs.size()))];
    const std::uint32_t command = commands[roll(std::size(commands))];
    Bytes body;
    switch (roll(4)) {
      case 0:
        body = Packet(command, leg.id, U32Bytes(kSession));
        break;
      case 1:
        body = Packet(command, leg.id, Bytes(roll(40), 'x'));
        break;
      case 2:
        body = Packet(command, roll(3) == 0 ? roll(5) : leg.id);
        body.resize(roll(static_cast<std::uint32_t>(body.size()) + 3));
        break;
      default:
        body = Packet(command, kSession, Text("challenge-a"));
        break;
    }
    const net::SockId socket = next_socket_++;
    hub_.OnFrame(socket, leg.peer, body);
    if (roll(10) == 0) hub_.OnSocketGone(socket);
    if (roll(50) == 0) {
      clock_.Advance(std::chrono::seconds(roll(100)));
      reactor_.RunOnce(0);
    }
    EXPECT_LE(hub_.LegCount(), 2u);  // one session, two legs at most
  }
  for (const auto& [socket, answers] : links_.sent) {
    EXPECT_LE(answers.size(), 1u) << "socket " << socket;
  }
}

}  // namespace
}  // namespace kx::relay

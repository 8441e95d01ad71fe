// The listener's packet handler driven with bytes on recording sockets, and one exchange over
// real TCP on 127.0.0.1. The clock is fake: inactivity is tested without waiting.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "net/sock.h"
#include "net/socket_registry.h"
#include "net/transport/listener_transport.h"
#include "net/tunnel/chain_table.h"
#include "platform/testing/fake_random.h"
#include "support/net_fixture.h"
#include "support/raw_peer.h"

namespace kx::net {
namespace {

// Matches the first field of the ticket the fixture adds, so challenges naming this session find
// that ticket.
constexpr std::uint32_t kSession = 4711;
constexpr std::uint16_t kTcpPort = 2000;
// The fixture declares this port as HTTP, with a not-a-packet hook. Sock uses kTcpPort unless told
// otherwise.
constexpr std::uint16_t kHttpPort = 8080;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::string Text(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Answers "re:" and the payload, or fails with fail_code.
class EchoConnection final : public tConnection {
 public:
  // received and fail_code refer to the fixture's members. A test can therefore set fail_code_
  // after the connection exists and have the next packet see it. The fixture must outlive every
  // connection.
  EchoConnection(tTransport& transport, Type type, std::uint32_t id, tSession& session,
                 std::vector<std::string>& received, const int& fail_code)
      : tConnection(transport, type, id, session), received_(received), fail_code_(fail_code) {}

 protected:
  // Each payload is recorded before the failure check, so a refused one still shows in received_.
  // A nonzero return is passed back as the code of an error answer, e.g. 721 in
  // RepeatBeforeAnyAnswerAndRefusedPayloads.
  int DataReceived(std::span<const std::uint8_t> data) override {
    received_.push_back(Text(data));
    if (fail_code_ != 0) return fail_code_;
    SendData(Bytes("re:" + Text(data)));
    return 0;
  }

 private:
  std::vector<std::string>& received_;
  const int& fail_code_;
};

class EchoSession final : public tSession {
 public:
  EchoSession(tTransport& transport, std::uint32_t key, std::vector<std::string>& received,
              const int& fail_code)
      : tSession(transport, key), received_(received), fail_code_(fail_code) {}

  // Every connection of the session shares the same received_ list and fail_code_.
  std::unique_ptr<tConnection> CreateConnection(std::uint32_t id, tConnection::Type type) override {
    return std::make_unique<EchoConnection>(Transport(), type, id, *this, received_, fail_code_);
  }

 private:
  std::vector<std::string>& received_;
  const int& fail_code_;
};

// A socket that records what the listener sends instead of writing it anywhere.
class RecordingSock final : public TSock {
 public:
  // sent is the fixture's list for this peer text, so all sockets with the same peer collect into
  // one list, which Take drains.
  RecordingSock(SocketRegistry& registry, std::uint16_t port, std::string peer,
                std::vector<std::vector<std::uint8_t>>& sent)
      : TSock(registry, port), peer_(std::move(peer)), sent_(sent) {}

  // Each frame counts as sent at once and goes nowhere, so these tests do not depend on timing.
  bool SendFrame(std::span<const std::uint8_t> body, bool) override {
    sent_.emplace_back(body.begin(), body.end());
    return true;
  }
  std::string GetAddressText(bool) const override { return peer_; }

 private:
  const std::string peer_;
  std::vector<std::vector<std::uint8_t>>& sent_;
};

// The listener's event enum is stored as an int, so tests compare against plain numbers such as
// 15.
struct Event {
  int number;
  std::int64_t value;
  std::string text;
};

class ListenerTransportTest : public test::NetFixture {
 protected:
  ListenerTransportTest() {
    // Fields are session;challenge;response: for session 4711, "the-challenge" is answered with
    // "the-response", as AnswerChallenge expects.
    tickets_.Add("4711;the-challenge;the-response");
    tListenerTransport::Config config;
    config.listen_address = "127.0.0.1";
    config.session_number = kSession;
    config.ports.push_back(tListenerTransport::TcpPort(kTcpPort));
    tListenerTransport::Port http = tListenerTransport::TcpPort(kHttpPort);
    http.type = tConnection::Type::kHttp;
    // Records which socket got the not-a-packet reply; the hook sends nothing itself.
    http.reply_not_a_packet = [this](TSock& socket) { not_found_replies_.push_back(socket.Id()); };
    config.ports.push_back(http);
    transport_ = std::make_unique<tListenerTransport>(
        registry_, random_, tickets_, [this](std::string_view line) { log_.emplace_back(line); },
        [this](ListenerEvent event, std::int64_t value, std::string_view text) {
          events_.push_back({static_cast<int>(event), value, std::string(text)});
        },
        config);
    // Like the session object: a session only while the transport has none.
    transport_->SetNoSessionHook([this](tTransport& transport, std::uint32_t key) {
      if (transport.SessionCount() == 0) {
        transport.CreateSession<EchoSession>(key, received_, fail_code_);
      }
    });
  }

  // Each call makes a new socket. Sockets that share a peer address share one sent_ list, which
  // the repeat check in SequenceRule... relies on.
  SockId Sock(const std::string& peer = "10.0.0.1", std::uint16_t port = kTcpPort) {
    return registry_.Create<RecordingSock>(port, peer, sent_[peer]).Id();
  }

  void Feed(SockId socket, std::span<const std::uint8_t> body) {
    FrameEvent event;
    event.socket = socket;
    event.has_data = true;
    event.body = body;
    event.request_line = "GET / HTTP/1.1";
    transport_->HandleFrame(event);
  }
  void Feed(SockId socket, std::uint32_t command, std::uint32_t id,
            std::span<const std::uint8_t> payload = {}) {
    Feed(socket, EncodePacket(command, id, payload));
  }

  // The packets sent to a peer address since the last call.
  std::vector<std::vector<std::uint8_t>> Take(const std::string& peer = "10.0.0.1") {
    return std::exchange(sent_[peer], {});
  }
  // The one packet sent to the peer since the last call, decoded (command, id, payload).
  std::tuple<std::uint32_t, std::uint32_t, std::string> One(const std::string& peer = "10.0.0.1") {
    // If the count is not one, a failure is recorded and command ~0u comes back; no expected tuple
    // uses it, so the caller's comparison fails too.
    const auto sent = Take(peer);
    EXPECT_EQ(sent.size(), 1u) << peer;
    if (sent.size() != 1) return {~0u, 0, ""};
    const DecodedPacket decoded = DecodePacket(sent[0]);
    EXPECT_EQ(decoded.verdict, PacketVerdict::kPacket);
    return {decoded.packet.command, decoded.packet.connection_id, Text(decoded.packet.payload)};
  }
  // A result code in the payload form U32Payload gives it, as text so it can sit in the compared
  // tuples.
  static std::string Code(std::uint32_t code) {
    const auto bytes = U32Payload(code);
    return {bytes.begin(), bytes.end()};
  }

  bool HasEvent(int number, std::int64_t value) const {
    for (const Event& event : events_) {
      if (event.number == number && event.value == value) return true;
    }
    return false;
  }

  void AnswerChallenge(SockId socket, const std::string& peer = "10.0.0.1") {
    Feed(socket, command::kChallenge, kSession, Bytes("the-challenge"));
    EXPECT_EQ(One(peer),
              std::make_tuple(command::kChallengeAnswer, kSession, std::string("the-response")));
  }
  // Challenge, Code_Test and Code_Connect: the connection id.
  std::uint32_t Connect(SockId socket, const std::string& peer = "10.0.0.1") {
    AnswerChallenge(socket, peer);
    Feed(socket, command::kTest, 0);
    const auto [command, id, payload] = One(peer);
    EXPECT_EQ(command, command::kTest);
    EXPECT_NE(id, 0u);
    Feed(socket, command::kConnect, id, U32Payload(kSession));
    EXPECT_EQ(One(peer), std::make_tuple(command::kConnect, id, Code(0)));
    return id;
  }

  // A fixed seed makes the connection ids the same in every run.
  testing::FakeRandom random_{20261213};
  tAuthTicketStore tickets_;
  std::map<std::string, std::vector<std::vector<std::uint8_t>>> sent_;
  std::vector<Event> events_;
  std::vector<SockId> not_found_replies_;
  std::vector<std::string> received_;
  int fail_code_ = 0;
  // Declared last, so it is destroyed first, before the members its callbacks and sessions refer
  // to.
  std::unique_ptr<tListenerTransport> transport_;
};

TEST_F(ListenerTransportTest, AnswersPacketsWithoutConnectionByTheTable) {
  const SockId socket = Sock();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> body;
    std::tuple<std::uint32_t, std::uint32_t, std::string> answer;
  };
  std::vector<std::uint8_t> mismatch = EncodePacket(1001, 5, Bytes("abc"));
  // Dropping the last byte makes the packet's length disagree with the bytes present, which is
  // answered with 896.
  mismatch.pop_back();
  // Every case goes to one socket and is answered by one packet, and none creates a connection.
  // Error answers carry command 0, the packet's id and a code. An unknown command gets command 44
  // with the unknown number in the id field.
  const std::vector<Case> cases = {
      {"error report for no connection", EncodePacket(0, 5, U32Payload(9)), {0, 5, Code(892)}},
      {"second error form", EncodePacket(46, 5, U32Payload(9)), {0, 5, Code(892)}},
      {"short error report", EncodePacket(0, 5, Bytes("x")), {0, 5, Code(892)}},
      {"data for no connection", EncodePacket(1001, 5, Bytes("x")), {0, 5, Code(892)}},
      {"length mismatch", mismatch, {0, 5, Code(896)}},
      {"Code_Connect payload too short", EncodePacket(3, 5, Bytes("abc")), {0, 5, Code(895)}},
      {"Code_Connect before the challenge",
       EncodePacket(3, 5, U32Payload(kSession)),
       {0, 5, Code(893)}},
      {"unknown command", EncodePacket(7, 5), {44, 7, ""}},
      {"unknown command 999", EncodePacket(999, 5), {44, 999, ""}},
  };
  for (const Case& c : cases) {
    Feed(socket, c.body);
    EXPECT_EQ(One(), c.answer) << c.name;
  }
  EXPECT_EQ(transport_->ConnectionCount(), 0u);
  EXPECT_TRUE(LogHas("unknown tPacket command: 7 from: 10.0.0.1 local: "));
}

TEST_F(ListenerTransportTest, ForeignRequestsAndQuietCommands) {
  const SockId tcp = Sock();
  const SockId http = Sock("10.0.0.2", kHttpPort);
  // Text on the TCP port becomes question event 12, built from the peer and the request line. Junk
  // on the HTTP port goes to reply_not_a_packet instead.
  Feed(tcp, Bytes("GET / HTTP"));
  Feed(http, Bytes("XTTP0123456789"));
  EXPECT_EQ(not_found_replies_, std::vector<SockId>{http});
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].number, 12);
  EXPECT_EQ(events_[0].text, "10.0.0.1  Question:GET / HTTP/1.1");

  // No frame at all: 899 with connection id 0.
  transport_->HandleFrame(FrameEvent{tcp, false, {}, {}, {}});
  EXPECT_EQ(One(), std::make_tuple(0u, 0u, Code(899)));

  // A peer's not-understood report is only logged, never answered.
  Feed(tcp, command::kNotUnderstood, 3);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(LogHas("Code_commandNotUnderstood from: 10.0.0.1"));
  // Disconnect removes the socket from the registry and logs it.
  Feed(tcp, command::kDisconnect, 0);
  EXPECT_EQ(registry_.FindSock(tcp), nullptr);
  EXPECT_TRUE(LogHas("code_p2pDisconnect from:\t10.0.0.1"));
}

TEST_F(ListenerTransportTest, ChallengeIsAnsweredOnlyForThisSessionsTicket) {
  const SockId socket = Sock();
  struct Case {
    const char* name;
    std::uint32_t session;
    std::string payload;
  };
  // A second ticket checks that a ticket belonging to another session is still refused.
  tickets_.Add("4712;other;x");
  for (const Case& c : std::vector<Case>{{"wrong challenge", kSession, "the-challengE"},
                                         {"empty challenge", kSession, ""},
                                         {"another session's ticket", 4712, "other"},
                                         {"no ticket", 4713, ""}}) {
    Feed(socket, command::kChallenge, c.session, Bytes(c.payload));
    EXPECT_TRUE(Take().empty()) << c.name;
  }
  EXPECT_TRUE(LogHas("Code_P2PlistenerChallenge: wrong AuthTicket"));
  // None of the four wrong challenges stops the correct one from being answered afterwards on the
  // same socket.
  AnswerChallenge(socket);
}

TEST_F(ListenerTransportTest, CodeConnectNeedsTheChallengeFromThatPeerAndThisSession) {
  const SockId stranger = Sock("10.0.0.9");
  const SockId peer = Sock();
  tickets_.Add("4712;other;x");
  AnswerChallenge(peer);

  // The stranger never answered a challenge, so even the right session number gets 893.
  Feed(stranger, command::kConnect, 77, U32Payload(kSession));
  EXPECT_EQ(One("10.0.0.9"), std::make_tuple(0u, 77u, Code(893)));
  // The peer answered for kSession only, so naming 4712 is refused, and so is id 0 below.
  Feed(peer, command::kConnect, 77, U32Payload(4712));
  EXPECT_EQ(One(), std::make_tuple(0u, 77u, Code(893)));
  Feed(peer, command::kConnect, 0, U32Payload(kSession));
  EXPECT_EQ(One(), std::make_tuple(0u, 0u, Code(893)));
  EXPECT_EQ(transport_->ConnectionCount(), 0u);

  const std::uint32_t id = Connect(peer);
  EXPECT_TRUE(HasEvent(4, 0));
  EXPECT_TRUE(HasEvent(7, 0));
  EXPECT_TRUE(transport_->CloseWhenEmpty());
  // The socket is now tied to the new connection. ConnectionId is signed, hence the cast.
  EXPECT_EQ(registry_.FindSock(peer)->ConnectionId(), static_cast<std::int32_t>(id));

  // The session is busy: a new id is refused, the same id is accepted again.
  Feed(peer, command::kConnect, id + 1, U32Payload(kSession));
  EXPECT_EQ(One(), std::make_tuple(0u, id + 1, Code(893)));
  Feed(peer, command::kConnect, id, U32Payload(kSession));
  EXPECT_EQ(One(), std::make_tuple(command::kConnect, id, Code(0)));

  // Someone else naming the connection reaches nothing and cannot end it.
  Feed(stranger, command::kConnect, id, U32Payload(kSession));
  EXPECT_EQ(One("10.0.0.9"), std::make_tuple(0u, id, Code(893)));
  Feed(stranger, command::kErrorReport, id, U32Payload(5));
  EXPECT_EQ(One("10.0.0.9"), std::make_tuple(0u, id, Code(892)));
  // Even a malformed packet from the stranger naming a live id is answered, yet the connection
  // survives, as the count below checks.
  std::vector<std::uint8_t> mismatch = EncodePacket(1001, id, Bytes("abc"));
  mismatch.pop_back();
  Feed(stranger, mismatch);
  EXPECT_EQ(One("10.0.0.9"), std::make_tuple(0u, id, Code(896)));
  Feed(stranger, command::kDataBase + 1, id, Bytes("x"));
  EXPECT_EQ(One("10.0.0.9"), std::make_tuple(0u, id, Code(892)));
  EXPECT_EQ(transport_->ConnectionCount(), 1u);
}

TEST_F(ListenerTransportTest, ConnectionIdsAreRandomNonZeroAndHttpIsCounted) {
  const SockId tcp = Sock();
  const SockId http = Sock("10.0.0.1", kHttpPort);
  std::vector<std::uint32_t> ids;
  for (const SockId socket : {tcp, http, tcp}) {
    Feed(socket, command::kTest, 0);
    ids.push_back(std::get<1>(One()));
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  for (const std::uint32_t id : ids) EXPECT_NE(id, 0u);
  EXPECT_TRUE(HasEvent(2, 0));
  EXPECT_TRUE(HasEvent(3, 0));

  // Connecting over the HTTP socket gives an HTTP-type connection and raises event 5.
  AnswerChallenge(http);
  Feed(http, command::kConnect, ids[1], U32Payload(kSession));
  EXPECT_EQ(One(), std::make_tuple(command::kConnect, ids[1], Code(0)));
  EXPECT_TRUE(HasEvent(5, 0));
  EXPECT_EQ(transport_->FindConnection(ids[1])->ConnectionType(), tConnection::Type::kHttp);
}

TEST_F(ListenerTransportTest, SequenceRuleRepeatsTheSavedAnswerByteForByte) {
  const SockId socket = Sock();
  const std::uint32_t id = Connect(socket);

  // kDataBase + 1 (1001) is the first cycle, and the answer carries the same command. Events 8 and
  // 9 hold values equal to the byte counts: 3 for "one", 6 for "re:one".
  Feed(socket, command::kDataBase + 1, id, Bytes("one"));
  const auto first = Take();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], EncodePacket(1001, id, Bytes("re:one")));
  EXPECT_TRUE(HasEvent(8, 3));
  EXPECT_TRUE(HasEvent(9, 6));

  // The answer was lost: the peer repeats 1001 (even on a new socket) and gets the same bytes.
  const SockId again = Sock();
  // The repeated cycle carries a different payload, yet the saved bytes come back and the session
  // does not see it again.
  Feed(again, command::kDataBase + 1, id, Bytes("one, changed"));
  EXPECT_EQ(Take(), first);
  EXPECT_EQ(received_, std::vector<std::string>{"one"});

  Feed(again, command::kDataBase + 2, id, Bytes("two"));
  EXPECT_EQ(One(), std::make_tuple(1002u, id, std::string("re:two")));

  // A stale number drops the socket, not the connection.
  Feed(again, command::kDataBase + 1, id, Bytes("x"));
  EXPECT_EQ(registry_.FindSock(again), nullptr);
  // The socket is dropped with event 13 and value 801.
  EXPECT_TRUE(HasEvent(13, 801));
  EXPECT_EQ(transport_->ConnectionCount(), 1u);
  EXPECT_TRUE(Take().empty());

  // Two numbers ahead ends the connection with 891 and so the transport.
  Feed(socket, command::kDataBase + 4, id, Bytes("x"));
  // Jumping from cycle 2 to 4 gets 891 and removes the connection. Event 15 marks the transport's
  // end, as in the tests below.
  EXPECT_EQ(One(), std::make_tuple(0u, id, Code(891)));
  EXPECT_EQ(transport_->ConnectionCount(), 0u);
  EXPECT_TRUE(HasEvent(15, 0));
}

TEST_F(ListenerTransportTest, RepeatBeforeAnyAnswerAndRefusedPayloads) {
  const SockId socket = Sock();
  const std::uint32_t id = Connect(socket);
  // Plain kDataBase asks for a repeat, but with nothing saved nothing is sent.
  Feed(socket, command::kDataBase, id);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(LogHas("no saved Send Packet"));

  // The change takes effect because the connection holds a reference to fail_code_.
  fail_code_ = 721;
  Feed(socket, command::kDataBase + 1, id, Bytes("x"));
  EXPECT_EQ(One(), std::make_tuple(0u, id, Code(721)));
  EXPECT_TRUE(HasEvent(11, 721));

  // A data payload longer than one cycle is malformed.
  Feed(socket, command::kDataBase + 2, id, std::vector<std::uint8_t>(kMaxDataPayloadBytes + 1));
  EXPECT_EQ(One(), std::make_tuple(0u, id, Code(896)));
  EXPECT_EQ(transport_->ConnectionCount(), 0u);
}

TEST_F(ListenerTransportTest, PeerErrorReportIsAcknowledgedAndEndsTheConnection) {
  const SockId socket = Sock();
  const std::uint32_t id = Connect(socket);
  // The second error form is acknowledged with code 1, the peer's 965 becomes event 10, and ending
  // the only connection also removes the session.
  Feed(socket, command::kErrorReport2, id, U32Payload(965));
  EXPECT_EQ(One(), std::make_tuple(0u, id, Code(1)));
  EXPECT_TRUE(HasEvent(10, 965));
  EXPECT_EQ(events_[events_.size() - 3].text, "10.0.0.1  ConnID=" + std::to_string(id));
  EXPECT_EQ(transport_->ConnectionCount(), 0u);
  EXPECT_EQ(transport_->SessionCount(), 0u);
  EXPECT_EQ(events_.back().number, 15);
}

TEST_F(ListenerTransportTest, ShortErrorReportIsMalformed) {
  const SockId socket = Sock();
  const std::uint32_t id = Connect(socket);
  // Two bytes cannot hold a code, so the answer is 896 and no event 10 follows.
  Feed(socket, command::kErrorReport, id, Bytes("ab"));
  EXPECT_EQ(One(), std::make_tuple(0u, id, Code(896)));
  EXPECT_FALSE(HasEvent(10, 0));
  EXPECT_EQ(transport_->ConnectionCount(), 0u);
}

TEST_F(ListenerTransportTest, InactivityEndsTheConnectionAfter90Seconds) {
  const SockId socket = Sock();
  const std::uint32_t id = Connect(socket);
  // Worked timing: 60 s idle, then data restarts the count. After 89 more seconds the connection
  // is still there, and the 90th ends it with code 800. AdvanceClock runs the timers after each 1
  // s step.
  AdvanceClock(std::chrono::milliseconds(60000), std::chrono::milliseconds(1000));
  Feed(socket, command::kDataBase + 1, id, Bytes("keep"));
  // Drops the echo of "keep" so later checks see only new packets.
  Take();
  AdvanceClock(std::chrono::milliseconds(89000), std::chrono::milliseconds(1000));
  EXPECT_EQ(transport_->ConnectionCount(), 1u);
  AdvanceClock(std::chrono::milliseconds(1000), std::chrono::milliseconds(1000));
  EXPECT_EQ(transport_->ConnectionCount(), 0u);
  EXPECT_TRUE(HasEvent(13, 800));
  EXPECT_EQ(events_.back().number, 15);
  EXPECT_EQ(events_[events_.size() - 2].text,
            "10.0.0.1 ConnID=" + std::to_string(id) + " Errorcode=800");
}

TEST_F(ListenerTransportTest, GracefulCloseAnswersWithTheStoredCodeUntilThePeerReports) {
  const SockId socket = Sock();
  const std::uint32_t id = Connect(socket);
  transport_->CloseGracefully();
  EXPECT_TRUE(transport_->FindConnection(id)->Closing());
  // While closing, data gets the stored code 0 and never reaches the session. The peer's report is
  // then acknowledged with 1 and the transport ends.
  Feed(socket, command::kDataBase + 1, id, Bytes("late"));
  EXPECT_EQ(One(), std::make_tuple(0u, id, Code(0)));
  EXPECT_TRUE(received_.empty());
  Feed(socket, command::kErrorReport, id, U32Payload(0));
  EXPECT_EQ(One(), std::make_tuple(0u, id, Code(1)));
  EXPECT_EQ(events_.back().number, 15);
}

TEST_F(ListenerTransportTest, GracefulCloseWithoutConnectionsClosesAtOnce) {
  // With no connection to wait for, event 15 comes at once and is the only one.
  transport_->CloseGracefully();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].number, 15);
}

TEST_F(ListenerTransportTest, FailingSocketOfAClosingConnectionEndsIt) {
  const SockId socket = Sock();
  const std::uint32_t id = Connect(socket);
  // An open connection survives this socket error. The same error after MarkClosing ends it.
  transport_->HandleBeforeError(*registry_.FindSock(socket), 10054);
  EXPECT_EQ(transport_->ConnectionCount(), 1u);
  transport_->FindConnection(id)->MarkClosing();
  transport_->HandleBeforeError(*registry_.FindSock(socket), 10054);
  EXPECT_EQ(transport_->ConnectionCount(), 0u);
}

// A scripted peer on a real TCP connection: challenge, Code_Test, Code_Connect, data.
class ListenerTransportLoopbackTest : public ListenerTransportTest {};

TEST_F(ListenerTransportLoopbackTest, ScriptedPeerExchangesDataPackets) {
  tListenerTransport::Config config;
  config.listen_address = "127.0.0.1";
  config.session_number = kSession;
  // Port 0 lets the kernel choose, and ListeningPorts reports the actual port.
  config.ports.push_back(tListenerTransport::TcpPort(0));
  tListenerTransport listener(
      registry_, random_, tickets_, nullptr,
      [this](ListenerEvent event, std::int64_t value, std::string_view text) {
        events_.push_back({static_cast<int>(event), value, std::string(text)});
      },
      config);
  listener.SetNoSessionHook([this](tTransport& transport, std::uint32_t key) {
    if (transport.SessionCount() == 0) {
      transport.CreateSession<EchoSession>(key, received_, fail_code_);
    }
  });
  ASSERT_EQ(listener.Start(), 1);
  ASSERT_EQ(listener.ListeningPorts().size(), 1u);
  test::RawPeer peer(listener.ListeningPorts()[0]);

  // Sends one packet and returns the decoded answer.
  const auto exchange = [&](std::uint32_t command, std::uint32_t id,
                            std::span<const std::uint8_t> payload) {
    const auto body = EncodePacket(command, id, payload);
    EXPECT_TRUE(peer.Send(test::Frame(std::string(body.begin(), body.end()))));
    std::string answer;
    RunUntil([&] {
      answer += peer.Receive(0);
      return answer.size() >= 4 + kPacketHeaderBytes;
    });
    EXPECT_GE(answer.size(), 4 + kPacketHeaderBytes);
    const auto bytes = Bytes(answer.size() > 4 ? answer.substr(4) : "");
    const DecodedPacket decoded = DecodePacket(bytes);
    EXPECT_EQ(decoded.verdict, PacketVerdict::kPacket);
    return std::make_tuple(decoded.packet.command, decoded.packet.connection_id,
                           Text(decoded.packet.payload));
  };

  EXPECT_EQ(exchange(command::kChallenge, kSession, Bytes("the-challenge")),
            std::make_tuple(command::kChallengeAnswer, kSession, std::string("the-response")));
  const std::uint32_t id = std::get<1>(exchange(command::kTest, 0, {}));
  EXPECT_EQ(exchange(command::kConnect, id, U32Payload(kSession)),
            std::make_tuple(command::kConnect, id, Code(0)));
  // big plus the three bytes of "re:" equals kMaxDataPayloadBytes, so the largest allowed answer
  // crosses real TCP.
  const std::string big(kMaxDataPayloadBytes - 3, 'b');
  for (std::uint32_t s = 1; s <= 3; ++s) {
    const std::string data = s == 2 ? big : "cycle " + std::to_string(s);
    EXPECT_EQ(exchange(command::kDataBase + s, id, Bytes(data)),
              std::make_tuple(command::kDataBase + s, id, "re:" + data));
  }
  // Repeating cycle 3 with new data returns the saved "re:cycle 3", so received_ holds three
  // payloads, not four.
  EXPECT_EQ(exchange(command::kDataBase + 3, id, Bytes("again")),
            std::make_tuple(command::kDataBase + 3, id, std::string("re:cycle 3")));
  EXPECT_EQ(received_.size(), 3u);
}

TEST_F(ListenerTransportLoopbackTest, AFloodFromOneAddressIsTurnedAwayWhileThePeerIsServed) {
  tListenerTransport::Config config;
  config.listen_address = "127.0.0.1";
  config.session_number = kSession;
  config.ports.push_back(tListenerTransport::TcpPort(0));
  tListenerTransport listener(registry_, random_, tickets_, nullptr, nullptr, config);
  ASSERT_EQ(listener.Start(), 1);
  const std::uint16_t port = listener.ListeningPorts()[0];
  const std::size_t share = tListenerTransport::kUnprovenLimits.per_source;
  std::vector<std::unique_ptr<test::RawPeer>> flood;
  for (std::size_t i = 0; i < share + 5; ++i) {
    flood.push_back(std::make_unique<test::RawPeer>(port, "127.0.0.2"));
  }
  const auto closed = [&flood] {
    return std::count_if(flood.begin(), flood.end(), [](auto& peer) { return peer->SeesClose(0); });
  };
  ASSERT_TRUE(RunUntil([&] { return closed() == 5; }));

  // The real peer answers the challenge and is served; the flood's sockets fail at the deadline.
  test::RawPeer peer(port);
  const auto challenge = EncodePacket(command::kChallenge, kSession, Bytes("the-challenge"));
  ASSERT_TRUE(peer.Send(test::Frame(std::string(challenge.begin(), challenge.end()))));
  std::string answer;
  ASSERT_TRUE(RunUntil([&] {
    answer += peer.Receive(0);
    return answer.find("the-response") != std::string::npos;
  }));
  // After the deadline every flood socket, none of which answered a challenge, is closed. The peer
  // that answered stays open.
  AdvanceClock(tListenerTransport::kUnprovenLimits.deadline, std::chrono::milliseconds(1000));
  ASSERT_TRUE(RunUntil([&] { return closed() == static_cast<std::ptrdiff_t>(flood.size()); }));
  EXPECT_FALSE(peer.SeesClose(0));
}

// The HTTP port with the tunnel's server sockets: one request per connection, raw POST bodies.
TEST_F(ListenerTransportLoopbackTest, HttpPortServesPacketsAndRefusesBrowsers) {
  tunnel::ChainTable chains(clock_, random_);
  tListenerTransport::Config config;
  config.listen_address = "127.0.0.1";
  config.session_number = kSession;
  config.ports.push_back(tListenerTransport::HttpPort(0, chains));
  tListenerTransport listener(
      registry_, random_, tickets_, nullptr,
      [this](ListenerEvent event, std::int64_t value, std::string_view text) {
        events_.push_back({static_cast<int>(event), value, std::string(text)});
      },
      config);
  listener.SetNoSessionHook([this](tTransport& transport, std::uint32_t key) {
    if (transport.SessionCount() == 0) {
      transport.CreateSession<EchoSession>(key, received_, fail_code_);
    }
  });
  ASSERT_EQ(listener.Start(), 2);
  const std::uint16_t port = listener.ListeningPorts()[0];

  // One request on a new connection; the whole reply once the server closed.
  const auto request = [&](const std::string& text) {
    test::RawPeer peer(port);
    EXPECT_TRUE(peer.Send(text));
    std::string reply;
    RunUntil([&] {
      reply += peer.Receive(0);
      return reply.find("\r\n\r\n") != std::string::npos && peer.SeesClose(0);
    });
    return reply;
  };
  const auto post = [&](std::uint32_t command, std::uint32_t id,
                        std::span<const std::uint8_t> payload) {
    const auto body = EncodePacket(command, id, payload);
    const std::string reply =
        request("POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + std::string(body.begin(), body.end()));
    // Decodes from the first "QTTP" in the reply. If it is missing, an empty buffer is decoded,
    // and the verdict check fails with the reply shown.
    const std::size_t start = reply.find("QTTP");
    const auto bytes = Bytes(start == std::string::npos ? "" : reply.substr(start));
    const DecodedPacket decoded = DecodePacket(bytes);
    EXPECT_EQ(decoded.verdict, PacketVerdict::kPacket) << reply;
    return std::make_tuple(decoded.packet.command, decoded.packet.connection_id,
                           Text(decoded.packet.payload));
  };

  // A browser's GET gets the HTML 404 page and raises event 12.
  EXPECT_NE(request("GET / HTTP/1.1\r\nHost: h\r\n\r\n").find("<HTML>404</HTML>"),
            std::string::npos);
  EXPECT_TRUE(HasEvent(12, 0));
  EXPECT_EQ(post(command::kChallenge, kSession, Bytes("the-challenge")),
            std::make_tuple(command::kChallengeAnswer, kSession, std::string("the-response")));
  const std::uint32_t id = std::get<1>(post(command::kTest, 0, {}));
  EXPECT_TRUE(HasEvent(3, 0));
  EXPECT_EQ(post(command::kConnect, id, U32Payload(kSession)),
            std::make_tuple(command::kConnect, id, Code(0)));
  EXPECT_TRUE(HasEvent(5, 0));
  EXPECT_EQ(post(command::kDataBase + 1, id, Bytes("hello")),
            std::make_tuple(command::kDataBase + 1, id, std::string("re:hello")));
  // The same cycle sent again returns the saved answer, and the session sees "hello" only once.
  EXPECT_EQ(post(command::kDataBase + 1, id, Bytes("hello")),
            std::make_tuple(command::kDataBase + 1, id, std::string("re:hello")));
  EXPECT_EQ(received_, std::vector<std::string>{"hello"});
}

}  // namespace
}  // namespace kx::net

// The caller's probing, choice timers, Code_Connect and data loop driven with frames on
// recording sockets and a fake clock; and the caller against a real listener on 127.0.0.1 over
// TCP and over the HTTP tunnel (suite CallerLoopbackTest).

#include "net/caller/caller_transport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "http/http_context.h"
#include "net/socket_registry.h"
#include "net/transport/listener_transport.h"
#include "net/tunnel/chain_table.h"
#include "net/tunnel/tunnel_values.h"
#include "platform/system_clock.h"
#include "platform/testing/fake_random.h"
#include "support/connect_proxy.h"
#include "support/net_fixture.h"

namespace kx::net {
namespace {

// The session number in the caller's config and the first field of the ticket in the fixture. The
// challenge and Code_Connect packets carry it.
constexpr std::uint32_t kSession = 4711;
// The connection id the fake server gives in its Code_Test answer. From then on the caller's
// Code_Connect and data packets carry it.
constexpr std::uint32_t kId = 0x01020304;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
// Copies raw bytes into a std::string unchanged, zero bytes included, so payloads compare as text.
std::string Text(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }
// The four bytes of U32Payload as text, to compare with decoded payloads.
std::string Code(std::uint32_t code) { return Text(U32Payload(code)); }

using Kind = tCallerTransport::ProbeKind;
using Sent = std::tuple<std::uint32_t, std::uint32_t, std::string>;  // command, id, payload

// What one side's session sends, in order, and what it was given (the first delivery on the
// caller's side is the empty one that starts the loop). A payload "hold" is not answered.
struct Script {
  // Sent one per delivery, in order; once the list runs out, deliveries get no answer.
  std::vector<std::string> to_send;
  // Every payload the session is given, including "hold" and the empty first delivery.
  std::vector<std::string> received;
  std::size_t next = 0;
  // When set, Accepts returns false, so the session turns down new connections.
  bool refuse = false;
  std::string prefix;  // answers prefix + payload instead of the script when not empty
};

class ScriptConnection final : public tConnection {
 public:
  ScriptConnection(tTransport& transport, Type type, std::uint32_t id, tSession& session,
                   Script& script)
      : tConnection(transport, type, id, session), script_(script) {}

 protected:
  // Records the delivery before anything else, so a "hold" is counted too. When prefix is set, it
  // answers with an echo and does not move `next`.
  int DataReceived(std::span<const std::uint8_t> data) override {
    script_.received.push_back(Text(data));
    // The peer is left waiting with no answer. The killed-listener test uses this so the caller is
    // waiting when the listener goes.
    if (Text(data) == "hold") return 0;
    if (!script_.prefix.empty()) {
      SendData(Bytes(script_.prefix + Text(data)));
    } else if (script_.next < script_.to_send.size()) {
      SendData(Bytes(script_.to_send[script_.next++]));
    }
    return 0;
  }

 private:
  Script& script_;
};

class ScriptSession final : public tSession {
 public:
  ScriptSession(tTransport& transport, std::uint32_t key, Script& script)
      : tSession(transport, key), script_(script) {}
  // Every connection of the session shares the one Script, so progress through to_send carries
  // over between connections.
  std::unique_ptr<tConnection> CreateConnection(std::uint32_t id, tConnection::Type type) override {
    return std::make_unique<ScriptConnection>(Transport(), type, id, *this, script_);
  }
  bool Accepts(const tConnection&) override { return !script_.refuse; }

 private:
  Script& script_;
};

// Like the session object: one session while the transport has none.
void ServeScript(tTransport& transport, Script& script) {
  // Called with the key that has no session. A ScriptSession is created only while the transport
  // has none, so at most one exists for each transport.
  transport.SetNoSessionHook([&script](tTransport& owner, std::uint32_t key) {
    if (owner.SessionCount() == 0) owner.CreateSession<ScriptSession>(key, script);
  });
}

// The event enum as an int, with its value; the text argument is dropped.
struct Event {
  int number;
  std::int64_t value;
};

// Collects events and log lines of one transport.
struct Recorder {
  std::vector<Event> events;
  bool Has(int number, std::int64_t value) const {
    for (const Event& event : events) {
      if (event.number == number && event.value == value) return true;
    }
    return false;
  }
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const Event& event : events) numbers.push_back(event.number);
    return numbers;
  }
  // The lambda captures this, so the Recorder must outlive the transport it is given to.
  tCallerTransport::EventHandler Handler() {
    return [this](CallerEvent event, std::int64_t value, std::string_view) {
      events.push_back({static_cast<int>(event), value});
    };
  }
  tListenerTransport::EventHandler ListenerHandler() {
    return [this](ListenerEvent event, std::int64_t value, std::string_view) {
      events.push_back({static_cast<int>(event), value});
    };
  }
};

// A client socket that records the frames it is given and can be made to fail.
class ProbeSock final : public TClientSock {
 public:
  // Sends go to a map shared with the fixture, indexed by socket id. Open only stores the host and
  // opens no connection.
  ProbeSock(SocketRegistry& registry, std::uint16_t port,
            std::map<SockId, std::vector<std::vector<std::uint8_t>>>& sent)
      : TClientSock(registry, port), sent_(sent) {}
  void Open(std::string host) override { SetHost(std::move(host)); }
  // Always reports success and ignores the second argument, so only a later Fail or Free can break
  // a send.
  bool SendFrame(std::span<const std::uint8_t> body, bool) override {
    sent_[Id()].emplace_back(body.begin(), body.end());
    return true;
  }
  // Reports the code through the socket's own error path, as a real failure would; the tests pass
  // 10061, 10054 and 10060.
  void Fail(int code) { ReportError(code); }

 private:
  std::map<SockId, std::vector<std::vector<std::uint8_t>>>& sent_;
};

// A socket that is not a client socket.
class OtherSock final : public TSock {
 public:
  // A TSock that is not a TClientSock, used to bring HandleDataFrame to code 995.
  explicit OtherSock(SocketRegistry& registry) : TSock(registry, 1) {}
  std::string GetAddressText(bool) const override { return "other"; }
};

const tSocketAddress kTcpA("10.0.0.1", 0, tProtokoll::TCP, 2000);
const tSocketAddress kTcpB("10.0.0.2", 1, tProtokoll::TCP, 2000);
const tSocketAddress kHttpA("10.0.0.3", 0, tProtokoll::HTTP, 80);
const tSocketAddress kHttpB("10.0.0.4", 1, tProtokoll::HTTP, 80);
// In ProbesFollowPeksAndTvpb this address, with 16 in its second field, never gets a probe.
const tSocketAddress kNotForSessions("10.0.0.5", 16, tProtokoll::TCP, 2000);

// Defaults match an empty config: peks 0 probes both TCP and HTTP, no retry interval is set, and
// there is no proxy.
struct Options {
  int peks = 0;
  int bpki = 0;
  bool tvpb = false;
  std::optional<http::ProxySetting> proxy;
  bool answerer = false;
};
Options WithPeks(int peks) {
  Options options;
  options.peks = peks;
  return options;
}
Options WithBpki(int bpki) {
  Options options;
  options.bpki = bpki;
  return options;
}

class CallerTransportTest : public test::NetFixture {
 protected:
  CallerTransportTest() {
    // The ticket text is session number, challenge and expected response, separated by ';'. Answer
    // sends the response for session 4711.
    tickets_.Add("4711;the-challenge;the-response");
    script_.to_send = {"c1", "c2", "c3"};
  }

  // Resets the probes and the script's progress but not sent_ or recorder_; the tests clear
  // recorder_ themselves. Replacing caller_ destroys the previous caller.
  void Make(std::vector<tSocketAddress> addresses, Options options = {}) {
    probes_.clear();
    script_.next = 0;
    script_.received.clear();
    tCallerTransport::Config config;
    config.session_number = kSession;
    config.peks = options.peks;
    config.bpki = options.bpki;
    config.tvpb = options.tvpb;
    config.proxy = options.proxy;
    config.answerer = options.answerer;
    config.make_socket = [this](SocketRegistry& registry, const tSocketAddress& address,
                                Kind kind) -> TClientSock& {
      auto& socket = registry.Create<ProbeSock>(address.Port(), sent_);
      probes_.push_back({socket.Id(), kind});
      return socket;
    };
    caller_ = std::make_unique<tCallerTransport>(
        registry_, tickets_, [this](std::string_view line) { log_.emplace_back(line); },
        recorder_.Handler(), [this](int message) { messages_.push_back(message); }, config,
        std::move(addresses));
    // Installed before Start so that the hook exists before any frame can reach the transport.
    ServeScript(*caller_, script_);
    caller_->Start();
  }

  SockId Probe(std::size_t index) const { return probes_.at(index).first; }

  // A frame (or the news of a connect) through the socket's own handler.
  void Deliver(SockId socket, bool has_data, std::span<const std::uint8_t> body = {}) {
    // Looks up the socket's registered callbacks and calls on_frame directly, as the reactor
    // would. has_data false stands for a finished connect without a frame.
    const TSock* sock = registry_.FindSock(socket);
    ASSERT_NE(sock, nullptr);
    const SocketCallbacks callbacks = sock->Callbacks();
    FrameEvent event;
    event.socket = socket;
    event.has_data = has_data;
    event.body = body;
    callbacks.on_frame(event);
  }
  void Send(SockId socket, std::uint32_t command, std::uint32_t id,
            std::span<const std::uint8_t> payload = {}) {
    Deliver(socket, true, EncodePacket(command, id, payload));
  }

  std::vector<std::vector<std::uint8_t>> Take(SockId socket) {
    // exchange empties the record, so the next Take or One sees only frames sent after this call.
    return std::exchange(sent_[socket], {});
  }
  Sent One(SockId socket) {
    const auto sent = Take(socket);
    EXPECT_EQ(sent.size(), 1u);
    // On a wrong count it returns a command of ~0u without indexing, so the caller's comparison
    // fails as well.
    if (sent.size() != 1) return {~0u, 0, ""};
    const DecodedPacket decoded = DecodePacket(sent[0]);
    EXPECT_EQ(decoded.verdict, PacketVerdict::kPacket);
    return {decoded.packet.command, decoded.packet.connection_id, Text(decoded.packet.payload)};
  }

  // The probe connects and answers the challenge correctly.
  void Answer(SockId socket) {
    // The connect makes the caller send the challenge text with the session number as id. The
    // correct response is then sent back under the same id.
    Deliver(socket, false);
    EXPECT_EQ(One(socket), Sent(command::kChallenge, kSession, "the-challenge"));
    Send(socket, command::kChallengeAnswer, kSession, Bytes("the-response"));
  }

  // One TCP server, taken, with Code_Test answered: the socket, Code_Connect already taken off.
  SockId DataPhase(Options options = {}) {
    Make({kTcpA}, options);
    const SockId socket = Probe(0);
    Answer(socket);
    // After taking the server, the caller sends Code_Test with id 0. The server's answer gives
    // kId, and the caller follows with Code_Connect under kId, carrying the session number.
    EXPECT_EQ(One(socket), Sent(command::kTest, 0, ""));
    Send(socket, command::kTest, kId);
    EXPECT_EQ(One(socket), Sent(command::kConnect, kId, Code(kSession)));
    return socket;
  }
  // DataPhase and the server's Code_Connect answer: the caller's first packet is taken off.
  SockId Connected(Options options = {}) {
    const SockId socket = DataPhase(options);
    // A payload of 0 completes Code_Connect. The script session gets its empty first delivery and
    // answers "c1" as command kDataBase + 1.
    Send(socket, command::kConnect, kId, U32Payload(0));
    EXPECT_EQ(One(socket), Sent(command::kDataBase + 1, kId, "c1"));
    return socket;
  }

  // The caller ended with code (event 15 when not 0) and then event 14.
  void ExpectEndedWith(int code, const std::string& name = {}) {
    EXPECT_TRUE(caller_->Finished()) << name;
    EXPECT_EQ(recorder_.Has(15, code), code != 0) << name;
    ASSERT_FALSE(recorder_.events.empty());
    EXPECT_EQ(recorder_.events.back().number, 14) << name;
  }

  tAuthTicketStore tickets_;
  Script script_;
  Recorder recorder_;
  std::vector<int> messages_;
  std::vector<std::pair<SockId, Kind>> probes_;
  std::map<SockId, std::vector<std::vector<std::uint8_t>>> sent_;
  std::unique_ptr<tCallerTransport> caller_;
};

TEST_F(CallerTransportTest, ProbesFollowPeksAndTvpb) {
  struct Case {
    int peks;
    bool tvpb;
    bool proxy;
    std::vector<Kind> kinds;
  };
  // peks 0 probes TCP and HTTP, 1 only TCP, 2 and 3 only HTTP. tvpb with a proxy adds a via-proxy
  // TCP probe after the plain one; without a proxy it only logs.
  const std::vector<Case> cases = {
      {0, false, false, {Kind::kTcp, Kind::kHttp}},
      {1, false, false, {Kind::kTcp}},
      {2, false, false, {Kind::kHttp}},
      {3, false, false, {Kind::kHttp}},
      {0, true, true, {Kind::kTcp, Kind::kTcpViaProxy, Kind::kHttp}},
      {1, true, false, {Kind::kTcp}},
  };
  for (const Case& c : cases) {
    recorder_.events.clear();
    log_.clear();
    Options options = WithPeks(c.peks);
    options.tvpb = c.tvpb;
    if (c.proxy) {
      options.proxy.emplace();
      options.proxy->host = "proxy.example";
      options.proxy->port = 3128;
    }
    // kNotForSessions sits between the two usable addresses and never shows up among the kinds.
    Make({kTcpA, kNotForSessions, kHttpA}, options);
    std::vector<Kind> kinds;
    for (const auto& probe : probes_) kinds.push_back(probe.second);
    EXPECT_EQ(kinds, c.kinds) << "peks " << c.peks;
    EXPECT_EQ(recorder_.Numbers(), (std::vector<int>{0, 5}));
    EXPECT_EQ(LogHas("no actve Proxy set for TcpViaProxy"), c.tvpb && !c.proxy);
    EXPECT_EQ(caller_->Probes().size(), c.kinds.size());
    if (c.proxy) {
      EXPECT_EQ(caller_->Probes()[1].address.Tag(), "via Proxy");
      EXPECT_TRUE(LogHas("Setting up caller for\t10.0.0.1:2000/TCP<via Proxy>"));
    }
  }
}

TEST_F(CallerTransportTest, TcpServerThatAnswersIsTakenAtOnce) {
  Make({kHttpA, kTcpA, kTcpB});
  // The HTTP probe only connects. The TCP answer that follows is taken at once, without waiting
  // for the HTTP one.
  Deliver(Probe(0), false);
  Answer(Probe(1));
  EXPECT_TRUE(caller_->ServerTaken());
  EXPECT_EQ(caller_->ChosenSocket(), Probe(1));
  EXPECT_EQ(One(Probe(1)), Sent(command::kTest, 0, ""));
  // The others are cancelled and gone.
  EXPECT_EQ(registry_.FindSock(Probe(0)), nullptr);
  EXPECT_EQ(registry_.FindSock(Probe(2)), nullptr);
  EXPECT_EQ(caller_->Probes().size(), 1u);
  EXPECT_TRUE(LogHas("Canceling\t10.0.0.3:80/HTTP"));
  EXPECT_TRUE(LogHas("Taking kommserver:\t10.0.0.1:2000/TCP"));
  EXPECT_EQ(messages_, std::vector<int>{tCallerTransport::kWMTransportConnected});
  EXPECT_EQ(recorder_.Numbers(), (std::vector<int>{0, 5, 1, 1, 2, 3}));
}

TEST_F(CallerTransportTest, WrongAnswersToTheChallengeAreNeverTaken) {
  // A valid ticket for session 4712, so the "another session's" case sends a response that is
  // valid but for the wrong session.
  tickets_.Add("4712;other;other-response");
  Make({kTcpA});
  const SockId socket = Probe(0);
  Deliver(socket, false);
  Take(socket);
  struct Case {
    const char* name;
    std::uint32_t session;
    std::string payload;
  };
  // A changed letter, an empty payload, another session's pair and a trailing extra character are
  // all rejected, so the comparison is exact and tied to the session number.
  for (const Case& c : std::vector<Case>{{"wrong response", kSession, "the-responsE"},
                                         {"empty response", kSession, ""},
                                         {"another session's", 4712, "other-response"},
                                         {"response as prefix", kSession, "the-response!"}}) {
    Send(socket, command::kChallengeAnswer, c.session, Bytes(c.payload));
    EXPECT_FALSE(caller_->ServerTaken()) << c.name;
  }
  EXPECT_TRUE(LogHas("Code_P2PlistenerResponse:\twrong AuthTicket"));
  // 15000 ms in 500 ms steps reaches the give-up time of 1500 + 13500 ms, with no server taken.
  AdvanceClock(std::chrono::milliseconds(15000), std::chrono::milliseconds(500));
  EXPECT_FALSE(caller_->ServerTaken());
  EXPECT_TRUE(recorder_.Has(16, 0));
}

TEST_F(CallerTransportTest, HttpWaitsForTheFirstChoiceUnlessPeksPrefersIt) {
  // Two HTTP answers are not taken as they arrive; the choice waits for the 1500 ms timer. The
  // first step of 1400 ms stays short of it.
  Make({kHttpA, kHttpB});
  Answer(Probe(0));
  Answer(Probe(1));
  EXPECT_FALSE(caller_->ServerTaken());
  AdvanceClock(std::chrono::milliseconds(1400), std::chrono::milliseconds(100));
  EXPECT_FALSE(caller_->ServerTaken());
  AdvanceClock(std::chrono::milliseconds(100), std::chrono::milliseconds(100));
  // The later of the answered entries.
  EXPECT_EQ(caller_->ChosenSocket(), Probe(1));
  EXPECT_TRUE(recorder_.Has(4, 0));

  // With peks 2 an HTTP answer is taken at once.
  Make({kHttpA}, WithPeks(2));
  Answer(Probe(0));
  EXPECT_EQ(caller_->ChosenSocket(), Probe(0));
}

TEST_F(CallerTransportTest, NothingAnsweredGivesUpAfter1500Plus13500Ms) {
  Make({kHttpA});
  // 14900 ms is just short of 15000; the next 100 ms crosses it.
  AdvanceClock(std::chrono::milliseconds(14900), std::chrono::milliseconds(100));
  EXPECT_FALSE(recorder_.Has(16, 0));
  AdvanceClock(std::chrono::milliseconds(100), std::chrono::milliseconds(100));
  EXPECT_TRUE(recorder_.Has(16, 0));
  EXPECT_TRUE(LogHas("no kommserver available"));

  // An answer between the two firings is taken at once, even over HTTP.
  probes_.clear();
  recorder_.events.clear();
  Make({kHttpA});
  // After the first timer at 1500 ms has fired, the choice no longer waits, so this HTTP answer is
  // taken straight away and the give-up never comes.
  AdvanceClock(std::chrono::milliseconds(1500), std::chrono::milliseconds(100));
  Answer(Probe(0));
  EXPECT_TRUE(caller_->ServerTaken());
  AdvanceClock(std::chrono::milliseconds(14000), std::chrono::milliseconds(500));
  EXPECT_FALSE(recorder_.Has(16, 0));
}

TEST_F(CallerTransportTest, FailedAndGarbledProbesDropOut) {
  Make({kTcpA, kTcpB, kHttpA});
  // A frame that is not a packet removes that probe's socket at once. Fail removes the second,
  // which leaves only Probe(2).
  Deliver(Probe(0), true, Bytes("not a packet"));
  EXPECT_EQ(registry_.FindSock(Probe(0)), nullptr);
  registry_.Find<ProbeSock>(Probe(1))->Fail(10061);
  EXPECT_TRUE(LogHas("DoError_PreDestroy2=10.0.0.2:2000/TCP(1) error=10061"));
  EXPECT_EQ(caller_->Probes().size(), 1u);
  EXPECT_EQ(caller_->Probes()[0].socket, Probe(2));
}

TEST_F(CallerTransportTest, CodeTestAnswerStartsCodeConnect) {
  DataPhase();
  EXPECT_TRUE(recorder_.Has(6, kId));
  EXPECT_TRUE(recorder_.Has(7, kSession));
  EXPECT_TRUE(LogHas("Code_Test from:\t10.0.0.1:2000/TCP"));
  EXPECT_EQ(registry_.FindSock(caller_->ChosenSocket())->ConnectionId(),
            static_cast<std::int32_t>(kId));
}

TEST_F(CallerTransportTest, DataHandlerEndsTheSocketByTheCodeTable) {
  struct Case {
    const char* name;
    bool connect_first;  // the connection exists
    std::function<void(SockId socket)> feed;
    int code;
  };
  auto packet = [this](std::uint32_t command, std::string payload = {}) {
    return [this, command, payload](SockId socket) { Send(socket, command, kId, Bytes(payload)); };
  };
  // The last byte is dropped, so the packet's length no longer matches its body.
  std::vector<std::uint8_t> mismatch = EncodePacket(1001, kId, Bytes("abc"));
  mismatch.pop_back();
  const std::vector<Case> cases = {
      {"no frame", false, [this](SockId socket) { Deliver(socket, false); }, 993},
      {"not a packet", false,
       [this](SockId socket) { Deliver(socket, true, Bytes("GET / HTTP/1.1")); }, 994},
      {"length mismatch", false,
       [this, mismatch](SockId socket) { Deliver(socket, true, mismatch); }, 999},
      {"short error report", false, packet(command::kErrorReport, "ab"), 999},
      {"oversized data payload", true,
       packet(command::kDataBase + 1, std::string(kMaxDataPayloadBytes + 1, 'x')), 999},
      {"wait with a payload", false, packet(command::kConnectWait, "x"), 990},
      {"wait for an existing connection", true, packet(command::kConnectWait), 991},
      {"Code_Connect answer of 3 bytes", false, packet(command::kConnect, "abc"), 988},
      {"Code_Connect for an existing connection", true, packet(command::kConnect, Code(0)), 989},
      {"data before the connection", false, packet(command::kDataBase + 1), 986},
      {"data two ahead", true, packet(command::kDataBase + 2), 985},
      {"not a client socket", false,
       [this](SockId) {
         // A socket that is not a client socket is given straight to HandleDataFrame. Here the
         // socket freed is this foreign one, not the chosen socket.
         FrameEvent event;
         event.socket = registry_.Create<OtherSock>().Id();
         caller_->HandleDataFrame(event);
       },
       995},
      {"socket gone", false,
       [this](SockId socket) {
         // The chosen socket is freed first, so the registry no longer finds the id the frame
         // names.
         registry_.Free(socket);
         FrameEvent event;
         event.socket = socket;
         caller_->HandleDataFrame(event);
       },
       996},
  };
  for (const Case& c : cases) {
    recorder_.events.clear();
    // Each case builds a new caller through Make. Only the cases that need an existing connection
    // go on to Connected.
    const SockId socket = c.connect_first ? Connected() : DataPhase();
    c.feed(socket);
    ExpectEndedWith(c.code, c.name);
    // 995 frees the foreign socket it was given; the others the chosen one.
    if (c.code != 995) {
      EXPECT_EQ(registry_.FindSock(socket), nullptr) << c.name;
    }
    EXPECT_EQ(caller_->ConnectionCount(), 0u) << c.name;
  }
}

TEST_F(CallerTransportTest, ErrorReportsUnknownCommandsAndRefusal) {
  SockId socket = Connected();
  // Unknown commands are answered with 44 and change nothing; 44 itself is only logged.
  Send(socket, 7, kId);
  EXPECT_EQ(One(socket), Sent(command::kNotUnderstood, 7, ""));
  Send(socket, command::kNotUnderstood, 42);
  EXPECT_TRUE(Take(socket).empty());
  EXPECT_TRUE(LogHas("unknown tPacket command: 42"));
  EXPECT_FALSE(caller_->Finished());

  // The code 893 shows up as the value of event 11, yet the caller ends with code 0, so no event
  // 15 is recorded.
  Send(socket, command::kErrorReport2, kId, U32Payload(893));
  EXPECT_TRUE(recorder_.Has(11, 893));
  ExpectEndedWith(0);

  // A session that does not accept the connection.
  recorder_.events.clear();
  // The session refuses the connection, so after the server's Code_Connect answer the caller ends
  // with 987 instead of starting the data loop.
  script_.refuse = true;
  socket = DataPhase();
  Send(socket, command::kConnect, kId, U32Payload(0));
  ExpectEndedWith(987);
  EXPECT_FALSE(recorder_.Has(8, 0));
}

TEST_F(CallerTransportTest, WaitRepeatsCodeConnectEveryBpkiUntilConnected) {
  // With bpki 700 each retry of Code_Connect comes after 700 ms: nothing at 600, one packet at
  // 700.
  const SockId socket = DataPhase(WithBpki(700));
  for (int round = 0; round < 3; ++round) {
    Send(socket, command::kConnectWait, kId);
    EXPECT_TRUE(recorder_.events.back().number == 5);
    AdvanceClock(std::chrono::milliseconds(600), std::chrono::milliseconds(100));
    EXPECT_TRUE(Take(socket).empty());
    AdvanceClock(std::chrono::milliseconds(100), std::chrono::milliseconds(100));
    EXPECT_EQ(One(socket), Sent(command::kConnect, kId, Code(kSession)));
  }
  // The packet's id field is replaced by the socket's: the answer still reaches kId.
  Send(socket, command::kConnect, 99, U32Payload(0));
  EXPECT_TRUE(LogHas("Code_connect from:\t10.0.0.1"));
  EXPECT_TRUE(recorder_.Has(8, 0));
  EXPECT_EQ(One(socket), Sent(command::kDataBase + 1, kId, "c1"));
  EXPECT_EQ(script_.received, std::vector<std::string>{""});
  // 3000 ms pass with nothing sent, so the retry timer was stopped by the connect.
  AdvanceClock(std::chrono::milliseconds(3000), std::chrono::milliseconds(100));
  EXPECT_TRUE(Take(socket).empty());  // the retry timer is gone
}

TEST_F(CallerTransportTest, DefaultRetryIntervalAndGivingUpWhileWaiting) {
  const SockId socket = DataPhase();
  // With bpki left at 0 the retry interval is 1500 ms.
  Send(socket, command::kConnectWait, kId);
  AdvanceClock(std::chrono::milliseconds(1400), std::chrono::milliseconds(100));
  EXPECT_TRUE(Take(socket).empty());
  AdvanceClock(std::chrono::milliseconds(100), std::chrono::milliseconds(100));
  EXPECT_EQ(One(socket), Sent(command::kConnect, kId, Code(kSession)));
  // Closing while the retry is pending tells the server with an error report of 0.
  caller_->CloseAll();
  EXPECT_EQ(One(socket), Sent(command::kErrorReport, kId, Code(0)));
  EXPECT_TRUE(recorder_.Has(14, 0));
  EXPECT_TRUE(recorder_.Has(12, 0));
}

TEST_F(CallerTransportTest, DataLoopResendsWhenTheAnswerComesAgain) {
  const SockId socket = Connected();
  // The session receives p1 and answers c2, sent as command 1002.
  Send(socket, command::kDataBase + 1, kId, Bytes("p1"));
  const auto second = Take(socket);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0], EncodePacket(1002, kId, Bytes("c2")));
  // The peer never got 1002 and answers 1001 again: the same bytes go out once more, and the
  // session does not see p1 twice.
  Send(socket, command::kDataBase + 1, kId, Bytes("p1"));
  EXPECT_EQ(Take(socket), second);
  Send(socket, command::kDataBase + 2, kId, Bytes("p2"));
  // p2 moves the loop on, so c3 goes out as 1003.
  EXPECT_EQ(One(socket), Sent(1003, kId, "c3"));
  EXPECT_EQ(script_.received, (std::vector<std::string>{"", "p1", "p2"}));
  EXPECT_TRUE(recorder_.Has(9, 2));
  EXPECT_TRUE(recorder_.Has(10, 2));
  EXPECT_FALSE(caller_->Finished());
}

TEST_F(CallerTransportTest, AnswererPollsWithAnEmptyFirstPacketAndAnswersEachCycle) {
  Options options;
  options.answerer = true;
  // As answerer, after the Code_Connect answer the caller sends an empty kDataBase packet and does
  // not ask its session for data yet.
  const SockId socket = DataPhase(options);
  Send(socket, command::kConnect, kId, U32Payload(0));
  // The session is not asked before the peer's first cycle arrives.
  EXPECT_EQ(One(socket), Sent(command::kDataBase, kId, ""));
  EXPECT_TRUE(script_.received.empty());
  Send(socket, command::kDataBase + 1, kId, Bytes("C1"));
  const auto first = Take(socket);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], EncodePacket(1001, kId, Bytes("c1")));
  // Our answer 1001 was lost, so the relay repeats cycle 1: the same answer goes again.
  Send(socket, command::kDataBase + 1, kId, Bytes("C1"));
  EXPECT_EQ(Take(socket), first);
  Send(socket, command::kDataBase + 2, kId, Bytes("C2"));
  EXPECT_EQ(One(socket), Sent(1002, kId, "c2"));
  EXPECT_EQ(script_.received, (std::vector<std::string>{"C1", "C2"}));
  // A cycle that skips one is out of sequence.
  Send(socket, command::kDataBase + 4, kId, Bytes("C4"));
  ExpectEndedWith(foundation::CodeNumber(CallerError::kOutOfSequence));
}

TEST_F(CallerTransportTest, VanishedSocketEndsTheCallerWith996) {
  // Silently gone while the caller awaits an answer: the watch finds it.
  SockId socket = Connected();
  // The socket is freed without any error report, so only the periodic watch over kSocketWatch can
  // notice it is gone.
  registry_.Free(socket);
  AdvanceClock(tCallerTransport::kSocketWatch, std::chrono::milliseconds(100));
  ExpectEndedWith(996);

  // Gone while a Code_Connect retry is pending: the send fails and says so.
  recorder_.events.clear();
  // With bpki 100 the retry fires within the 200 ms below and tries to send on the freed socket.
  socket = DataPhase(WithBpki(100));
  Send(socket, command::kConnectWait, kId);
  registry_.Free(socket);
  AdvanceClock(std::chrono::milliseconds(200), std::chrono::milliseconds(100));
  ExpectEndedWith(996);

  // Gone between the answer and the session's next packet.
  recorder_.events.clear();
  socket = Connected();
  script_.prefix = "x";
  registry_.Free(socket);
  // The connection is given data directly while its socket is gone. RunOnce(0) lets the queued
  // send run, and it finds no socket.
  caller_->FindConnection(kId)->SendData(Bytes("late"));
  reactor_.RunOnce(0);
  ExpectEndedWith(996);
}

TEST_F(CallerTransportTest, SocketFailuresAndInactivityEndTheCaller) {
  SockId socket = Connected();
  // The socket's own error code becomes the end code.
  registry_.Find<ProbeSock>(socket)->Fail(10054);
  ExpectEndedWith(10054);

  // Taken, but the server fails before it answers Code_Test: no endless wait.
  recorder_.events.clear();
  Make({kTcpA});
  socket = Probe(0);
  Answer(socket);
  // The failure comes after the server is taken but before Code_Test is answered.
  registry_.Find<ProbeSock>(socket)->Fail(10060);
  ExpectEndedWith(10060);

  // Taken, and the server refuses Code_Test with an error report.
  recorder_.events.clear();
  Make({kTcpA});
  socket = Probe(0);
  Answer(socket);
  // An error report with id 0 comes before any Code_Test answer.
  Send(socket, command::kErrorReport, 0, U32Payload(893));
  EXPECT_TRUE(recorder_.Has(11, 893));
  ExpectEndedWith(0);

  // Connected, and nothing arrives for 90 s.
  recorder_.events.clear();
  Connected();
  // Stepping in 1000 ms, 89 s pass without an end; the next second reaches 90 s.
  AdvanceClock(std::chrono::milliseconds(89000), std::chrono::milliseconds(1000));
  EXPECT_FALSE(caller_->Finished());
  // The watch sees the recording socket alive throughout; only inactivity ends it.
  AdvanceClock(std::chrono::milliseconds(1000), std::chrono::milliseconds(1000));
  ExpectEndedWith(800);
}

// The caller against a real listener on 127.0.0.1; the listener's session answers "re:" and
// the payload, except for "hold", which it leaves unanswered.
class CallerLoopbackTest : public test::NetFixture {
 protected:
  CallerLoopbackTest() {
    http_.LoadWinInet("");
    tickets_.Add("4711;loop-challenge;loop-response");
    peer_script_.prefix = "re:";
    // The binary payload's length of 13 is given explicitly so that its zero bytes are kept. The
    // third payload is 3 bytes under the limit, so the peer's "re:" answer is exactly
    // kMaxDataPayloadBytes.
    caller_script_.to_send = {"hello", std::string("\x00\xff\r\n binary\x00", 13),
                              std::string(kMaxDataPayloadBytes - 3, 'z'), "last"};
    tListenerTransport::Config config;
    config.listen_address = "127.0.0.1";
    config.session_number = kSession;
    // Port 0 lets the system choose; ListeningPorts then reports the ports in use, TCP at index 0
    // and HTTP at index 1.
    config.ports = {tListenerTransport::TcpPort(0), tListenerTransport::HttpPort(0, chains_)};
    listener_ = std::make_unique<tListenerTransport>(
        registry_, listener_random_, tickets_,
        [this](std::string_view line) { log_.emplace_back(line); },
        listener_events_.ListenerHandler(), config);
    ServeScript(*listener_, peer_script_);
    EXPECT_EQ(listener_->Start(), 3);
    ports_ = listener_->ListeningPorts();
  }

  void StartCaller(std::vector<tSocketAddress> addresses, Options options) {
    tCallerTransport::Config config;
    config.session_number = kSession;
    config.peks = options.peks;
    config.bpki = options.bpki;
    config.tvpb = options.tvpb;
    config.proxy = options.proxy;
    // Gives the caller the HTTP context, tunnel values and its own random source, so HTTP probes
    // can run through the tunnel to the listener's HTTP port.
    config.tunnel.emplace(tunnel::TunnelClientSetup{http_, values_, client_random_, false});
    caller_ = std::make_unique<tCallerTransport>(
        registry_, tickets_, [this](std::string_view line) { log_.emplace_back(line); },
        caller_events_.Handler(), nullptr, config, std::move(addresses));
    ServeScript(*caller_, caller_script_);
    caller_->Start();
  }

  // Runs until the caller's script is answered to the end, or the caller ends.
  bool RunScript() {
    // One more than to_send, because the caller's first delivery is the empty one that starts the
    // loop.
    return RunUntil([this] {
      return caller_script_.received.size() == caller_script_.to_send.size() + 1 ||
             caller_->Finished();
    });
  }

  // Both sessions saw every payload exactly.
  void ExpectByteExact() {
    ASSERT_EQ(caller_script_.received.size(), caller_script_.to_send.size() + 1);
    EXPECT_EQ(caller_script_.received[0], "");
    // The peer got each caller payload unchanged and in order, and each of the caller's deliveries
    // after the first is "re:" plus that payload.
    EXPECT_EQ(peer_script_.received, caller_script_.to_send);
    for (std::size_t i = 0; i < caller_script_.to_send.size(); ++i) {
      EXPECT_EQ(caller_script_.received[i + 1], "re:" + caller_script_.to_send[i]);
    }
    EXPECT_FALSE(caller_->Finished());
    EXPECT_TRUE(caller_events_.Has(8, 0));
    EXPECT_TRUE(listener_events_.Has(7, 0));
  }

  // The addresses take the ports chosen in the constructor: index 0 for TCP, 1 for HTTP.
  tSocketAddress Tcp() const { return {"127.0.0.1", 1, tProtokoll::TCP, ports_.at(0)}; }
  tSocketAddress Http() const { return {"127.0.0.1", 1, tProtokoll::HTTP, ports_.at(1)}; }

  platform::SystemClock http_clock_;
  http::HttpContext http_{http_clock_, {}};
  tunnel::TunnelValues values_;
  testing::FakeRandom client_random_{7};
  testing::FakeRandom server_random_{8};
  testing::FakeRandom listener_random_{9};
  // Shared with the listener's HTTP port, so the GET-only test can count the chains the tunnel
  // used.
  tunnel::ChainTable chains_{clock_, server_random_};
  tAuthTicketStore tickets_;
  Script peer_script_;
  Script caller_script_;
  Recorder listener_events_;
  Recorder caller_events_;
  std::vector<std::uint16_t> ports_;
  std::unique_ptr<tListenerTransport> listener_;
  std::unique_ptr<tCallerTransport> caller_;
};

TEST_F(CallerLoopbackTest, TcpCarriesDataByteExactBothWays) {
  StartCaller({Tcp()}, WithPeks(1));
  ASSERT_TRUE(RunScript());
  ExpectByteExact();
  EXPECT_TRUE(caller_events_.Has(3, 0));
}

TEST_F(CallerLoopbackTest, HttpTunnelCarriesDataByteExactBothWays) {
  StartCaller({Http()}, WithPeks(2));
  ASSERT_TRUE(RunScript());
  ExpectByteExact();
  EXPECT_TRUE(caller_events_.Has(4, 0));
}

TEST_F(CallerLoopbackTest, PeksThreeForcesTheTunnelIntoGetOnly) {
  StartCaller({Http()}, WithPeks(3));
  ASSERT_TRUE(RunScript());
  ExpectByteExact();
  // Only GET-only splits packets into parts, and only the long one needed a chain.
  EXPECT_GE(chains_.Count(), 1u);
}

TEST_F(CallerLoopbackTest, TcpThroughConnectProxy) {
  test::ConnectProxy proxy({});
  Options options = WithPeks(1);
  options.tvpb = true;
  options.proxy.emplace();
  options.proxy->host = "127.0.0.1";
  options.proxy->port = proxy.Port();
  // The listener is bound to 127.0.0.1 only, so the plain probe to 127.0.0.2 is refused; the
  // proxy reaches the listener whatever host it is asked for.
  StartCaller({tSocketAddress("127.0.0.2", 1, tProtokoll::TCP, ports_.at(0))}, options);
  ASSERT_TRUE(RunScript());
  ExpectByteExact();
  ASSERT_EQ(caller_->Probes().size(), 1u);
  EXPECT_EQ(caller_->Probes()[0].address.Tag(), "via Proxy");
  ASSERT_FALSE(proxy.Requests().empty());
  // rfind with position 0 only checks for a prefix: the first proxy request must ask to CONNECT to
  // 127.0.0.2.
  EXPECT_EQ(proxy.Requests()[0].rfind("CONNECT 127.0.0.2:", 0), 0u);
}

TEST_F(CallerLoopbackTest, WaitThenConnectOverTcp) {
  // The peer turns the connection down first, so the listener records event 6 and the caller gets
  // a wait. Then refuse is cleared and the fake clock moved by bpki, so the retried Code_Connect
  // is accepted.
  peer_script_.refuse = true;
  StartCaller({Tcp()}, WithBpki(500));
  ASSERT_TRUE(RunUntil([this] { return listener_events_.Has(6, 0); }));
  ASSERT_TRUE(RunUntil([this] { return caller_events_.Numbers().back() == 5; }));
  peer_script_.refuse = false;
  clock_.Advance(std::chrono::milliseconds(500));
  ASSERT_TRUE(RunScript());
  ExpectByteExact();
}

TEST_F(CallerLoopbackTest, ListenerKilledMidSessionEndsTheCallerWithACode) {
  caller_script_.to_send = {"one", "hold"};
  StartCaller({Tcp()}, WithPeks(1));
  // The peer has received both "one" and "hold" and answers only the first, so the caller is left
  // waiting when the listener goes.
  ASSERT_TRUE(RunUntil([this] { return peer_script_.received.size() == 2; }));
  // Destroying the listener takes its sockets and session down while the caller waits on its
  // answer.
  listener_.reset();
  // The watch runs on the fake clock: move it along while the loop turns.
  bool ended = false;
  // Up to 200 rounds of 20 ms in the reactor and 100 ms on the fake clock, about 20 s of fake time
  // for the watch to notice.
  for (int round = 0; round < 200 && !ended; ++round) {
    reactor_.RunOnce(20);
    clock_.Advance(std::chrono::milliseconds(100));
    ended = caller_->Finished();
  }
  ASSERT_TRUE(ended);
  ASSERT_GE(caller_events_.events.size(), 2u);
  // The event before the last is the failure, with a non-zero code.
  const Event& failure = caller_events_.events[caller_events_.events.size() - 2];
  EXPECT_EQ(failure.number, 15);
  EXPECT_NE(failure.value, 0);
  EXPECT_EQ(caller_events_.events.back().number, 14);
  EXPECT_EQ(caller_->ConnectionCount(), 0u);
}

}  // namespace
}  // namespace kx::net

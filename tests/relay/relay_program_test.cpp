// kx-relay as a program on loopback: a real kx-mediation prepares a session, the consultant's
// RPC runtime registers its ticket at the relay, and two scripted legs (raw TCP frames, and
// one leg's packets as raw POSTs and GET-only requests through the HTTP tunnel port) are
// paired and relayed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/deployment_file.h"
#include "foundation/string_string_map.h"
#include "http/http_context.h"
#include "mediation/auth/password_digest.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"
#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "mediation_server/key_set.h"
#include "mediation_server/server_keys.h"
#include "net/frame_format.h"
#include "net/transport/transport_packet.h"
#include "net/tunnel/tunnel_text.h"
#include "platform/private_temp_dir.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "platform/unique_fd.h"
#include "testing/child_process.h"

namespace kx::relay {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace cmd = net::command;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes U32Bytes(std::uint32_t value) {
  const auto payload = net::U32Payload(value);
  return Bytes(payload.begin(), payload.end());
}

// A blocking loopback connection with a receive time-out, so a missing answer fails the test
// instead of hanging it.
platform::UniqueFd Dial(std::uint16_t port) {
  platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
  timeval limit{10, 0};
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ASSERT_GT(n, 0);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

// Reads exactly n bytes; nothing when the peer closes or the time-out passes first.
std::optional<Bytes> ReadExactly(int fd, std::size_t n) {
  Bytes bytes(n);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::recv(fd, bytes.data() + got, n - got, 0);
    if (r <= 0) return std::nullopt;
    got += static_cast<std::size_t>(r);
  }
  return bytes;
}

Bytes ReadToEnd(int fd) {
  Bytes all;
  std::uint8_t chunk[4096];
  for (;;) {
    const ssize_t r = ::recv(fd, chunk, sizeof chunk, 0);
    if (r <= 0) return all;
    all.insert(all.end(), chunk, chunk + r);
  }
}

// A leg speaking frames over one TCP connection.
class FrameLeg {
 public:
  explicit FrameLeg(std::uint16_t port) : fd_(Dial(port)) {}

  std::optional<Bytes> Ask(const Bytes& body) {
    const auto length = net::LengthField(body.size());
    WriteAll(fd_.Get(), length);
    WriteAll(fd_.Get(), body);
    return Receive();
  }
  std::optional<Bytes> Receive() {
    const auto header = ReadExactly(fd_.Get(), 4);
    if (!header) return std::nullopt;
    const std::int32_t length =
        net::ReadLengthField(std::span<const std::uint8_t, 4>(header->data(), 4));
    if (length < 0) return std::nullopt;
    return ReadExactly(fd_.Get(), static_cast<std::size_t>(length));
  }
  void Send(const Bytes& body) {
    WriteAll(fd_.Get(), net::LengthField(body.size()));
    WriteAll(fd_.Get(), body);
  }

 private:
  platform::UniqueFd fd_;
};

// One packet as a raw POST to the tunnel port; the open connection, whose answer TunnelReply
// reads.
platform::UniqueFd TunnelSend(std::uint16_t port, const Bytes& packet) {
  platform::UniqueFd fd = Dial(port);
  const std::string head =
      "POST /cgi-bin/h.pl?s=17A HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type: application/octet-stream\r\nContent-Length: " +
      std::to_string(packet.size()) + "\r\n\r\n";
  WriteAll(fd.Get(), Text(head));
  WriteAll(fd.Get(), packet);
  return fd;
}

// The body of the answer.
Bytes TunnelReply(const platform::UniqueFd& fd) {
  const Bytes reply = ReadToEnd(fd.Get());
  const std::string text(reply.begin(), reply.end());
  const std::size_t end = text.find("\r\n\r\n");
  EXPECT_TRUE(text.starts_with("HTTP/1.1 200")) << text.substr(0, 40);
  if (end == std::string::npos) return {};
  return Bytes(reply.begin() + static_cast<std::ptrdiff_t>(end + 4), reply.end());
}

Bytes TunnelAsk(std::uint16_t port, const Bytes& packet) {
  return TunnelReply(TunnelSend(port, packet));
}

// One packet as a single GET-only request; the decoded answer.
Bytes TunnelGetOnly(std::uint16_t port, const Bytes& packet) {
  const platform::UniqueFd fd = Dial(port);
  const std::string encoded = net::tunnel::TunnelEncode(
      std::string_view(reinterpret_cast<const char*>(packet.data()), packet.size()));
  WriteAll(fd.Get(),
           Text("GET /cgi-bin/QTBOa.pl?999=" + encoded + ". HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  const Bytes body = TunnelReply(fd);
  const std::string text(body.begin(), body.end());
  constexpr std::string_view kHead = "<HTML>Ho<br>";
  constexpr std::string_view kTail = "<br>hoh</HTML>";
  EXPECT_TRUE(text.starts_with(kHead) && text.ends_with(kTail)) << text;
  if (text.size() < kHead.size() + kTail.size()) return {};
  const auto decoded = net::tunnel::TunnelDecode(
      std::string_view(text).substr(kHead.size(), text.size() - kHead.size() - kTail.size()),
      0x10000);
  EXPECT_TRUE(decoded.has_value());
  return Text(decoded.value_or(""));
}

net::TransportPacket Decode(const std::optional<Bytes>& body, Bytes& keep) {
  EXPECT_TRUE(body.has_value());
  keep = body.value_or(Bytes{});
  const net::DecodedPacket decoded = net::DecodePacket(keep);
  EXPECT_EQ(decoded.verdict, net::PacketVerdict::kPacket);
  return decoded.packet;
}

class RelayProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto keys = mediation_server::GenerateKeySet(21, random_);
    mediation_server::WriteServerKeys(Path("server.keys"), keys.server);
    keys_ = keys.client;
    config::Deployment deployment;
    deployment.envelope_key_prefix = "prefix";
    deployment.kx64_key_text = "key text";
    deployment.entries = {{"pgnr", "21"},
                          {"kyac", keys.client.server_public},
                          {"kycc", keys.client.client_private_cc},
                          {"kyas", keys.client.client_private_as}};
    config::WriteDeploymentFile(Path("relay.deployment"), deployment);

    std::ofstream(Path("password")) << "Geheimnis\n";
    RunCommand({"add-contract", "--db", Path("m.db"), "--number", "7", "--auth-type", "2"});
    RunCommand({"add-user", "--db", Path("m.db"), "--contract", "7", "--user", "berater",
                "--password-file", Path("password"), "--roles", "3"});
    mediation_.emplace(std::vector<std::string>{KX_MEDIATION_PROGRAM, "--keys", Path("server.keys"),
                                                "--db", Path("m.db"), "--listen", "127.0.0.1:0"});
    const auto ready = mediation_->ReadLine(std::chrono::seconds(20));
    ASSERT_TRUE(ready && ready->starts_with("listening on 127.0.0.1:")) << ready.value_or("");
    mediation_url_ = "http://" + ready->substr(13) + "/kxserver";

    relay_.emplace(std::vector<std::string>{KX_RELAY_PROGRAM, "--keys", Path("server.keys"),
                                            "--deployment", Path("relay.deployment"), "--mediation",
                                            mediation_url_, "--listen-tcp", "127.0.0.1:0",
                                            "--listen-http", "127.0.0.1:0"});
    const auto relay_ready = relay_->ReadLine(std::chrono::seconds(20));
    ASSERT_TRUE(relay_ready && relay_ready->starts_with("listening on 127.0.0.1:"))
        << relay_ready.value_or("");
    const std::string ports = relay_ready->substr(13);  // "127.0.0.1:T 127.0.0.1:H"
    tcp_port_ = static_cast<std::uint16_t>(std::stoi(ports.substr(ports.find(':') + 1)));
    http_port_ = static_cast<std::uint16_t>(std::stoi(ports.substr(ports.rfind(':') + 1)));
    relay_url_ = "http://127.0.0.1:" + std::to_string(http_port_) + "/kxserver";
  }

  std::string Path(const char* name) const { return (dir_.Path() / name).string(); }

  void RunCommand(std::vector<std::string> args) {
    args.insert(args.begin(), KX_MEDIATION_PROGRAM);
    testing::ChildProcess command(args);
    while (command.ReadLine(std::chrono::seconds(20))) {
    }
    EXPECT_EQ(command.Stop(), 0);
  }

  foundation::TIntStringMap Call(mediation::THttpRpcClientRuntime& runtime, const std::string& url,
                                 std::int32_t command,
                                 std::vector<std::pair<std::int32_t, std::string>> params) {
    mediation::THttpRpc call(command);
    for (auto& [number, text] : params) call.SetParameter(number, std::move(text));
    runtime.Call(call, url);
    return call.results();
  }

  // Signs a consultant in at the mediation service and prepares a session with password
  // "Sitzung" and the ticket "<number>;challenge;response"; returns the number.
  std::string PrepareSession(mediation::THttpRpcClientRuntime& consultant) {
    const std::string number = Call(consultant, mediation_url_, 400,
                                    {{102, "7"}, {113, "4.1.0.1019"}, {114, "DE"}, {412, "0"}})
                                   .Lookup(110);
    foundation::TStringStringMap credentials;
    credentials.Put("password", mediation::PasswordDigest("Geheimnis"));
    credentials.Put("kennung", "berater");
    Call(consultant, mediation_url_, 402, {{110, number}, {411, credentials.SaveToString()}});
    mediation::TVerbindungsDaten2 own;
    own.ticket = number + ";challenge;response";
    Call(consultant, mediation_url_, 405,
         {{107, number}, {110, number}, {111, "Sitzung"}, {433, own.SaveToString()}});
    return number;
  }

  platform::PrivateTempDir dir_;
  platform::SystemRandom random_;
  platform::SystemClock clock_;
  mediation::RpcClientKeys keys_;
  std::optional<testing::ChildProcess> mediation_;
  std::optional<testing::ChildProcess> relay_;
  std::string mediation_url_;
  std::string relay_url_;
  std::uint16_t tcp_port_ = 0;
  std::uint16_t http_port_ = 0;
  http::HttpContext http_{clock_, {[] { return 10000; }, [] { return false; }}};
};

TEST_F(RelayProgram, RegisteredSessionIsPairedAndRelayedOverTcpAndTheTunnel) {
  mediation::THttpRpcClientRequestDispatcherWinInet dispatcher(http_, true);
  mediation::RpcCrypto crypto(random_);
  mediation::THttpRpcClientRuntime consultant(keys_, dispatcher, crypto, clock_, nullptr);
  const std::string number = PrepareSession(consultant);
  const auto session = static_cast<std::uint32_t>(std::stoul(number));
  const std::string ticket = number + ";challenge;response";

  // Before registration the relay does not know the ticket: no answer, the socket is closed.
  FrameLeg early(tcp_port_);
  EXPECT_FALSE(early.Ask(net::EncodePacket(cmd::kChallenge, session, Text("challenge"))));

  // A wrong password is refused with the mediation service's answer.
  try {
    Call(consultant, relay_url_, 21,
         {{110, number}, {111, "falsch"}, {102, "7"}, {201, "Berater"}, {438, ticket}});
    ADD_FAILURE() << "registered with a wrong password";
  } catch (const mediation::EServersideException& e) {
    EXPECT_STREQ(e.what(), "Sitzungsnummer oder Sitzungspasswort ist falsch.");
  }
  Call(consultant, relay_url_, 21,
       {{110, number}, {111, "Sitzung"}, {102, "7"}, {201, "Berater"}, {438, ticket}});

  Bytes keep;
  // The consultant's leg over TCP frames.
  FrameLeg a(tcp_port_);
  net::TransportPacket answer =
      Decode(a.Ask(net::EncodePacket(cmd::kChallenge, session, Text("challenge"))), keep);
  EXPECT_EQ(answer.command, cmd::kChallengeAnswer);
  EXPECT_EQ(Bytes(answer.payload.begin(), answer.payload.end()), Text("response"));
  const std::uint32_t a_id = Decode(a.Ask(net::EncodePacket(cmd::kTest, 0)), keep).connection_id;
  EXPECT_NE(a_id, 0u);
  EXPECT_EQ(Decode(a.Ask(net::EncodePacket(cmd::kConnect, a_id, U32Bytes(session))), keep).command,
            cmd::kConnectWait);

  // The participant's leg through the tunnel port, one raw POST per packet.
  answer = Decode(
      TunnelAsk(http_port_, net::EncodePacket(cmd::kChallenge, session, Text("challenge"))), keep);
  EXPECT_EQ(answer.command, cmd::kChallengeAnswer);
  const std::uint32_t b_id =
      Decode(TunnelAsk(http_port_, net::EncodePacket(cmd::kTest, 0)), keep).connection_id;
  answer = Decode(TunnelAsk(http_port_, net::EncodePacket(cmd::kConnect, b_id, U32Bytes(session))),
                  keep);
  EXPECT_EQ(answer.command, cmd::kConnect);
  EXPECT_EQ(net::PayloadU32(answer), session);
  EXPECT_EQ(Decode(a.Ask(net::EncodePacket(cmd::kConnect, a_id, U32Bytes(session))), keep).command,
            cmd::kConnect);

  // Alternation: a's cycle 1 goes to b when b asks (packet 0); b's answer 1 goes back to a,
  // while b's packet waits for a's cycle 2.
  a.Send(net::EncodePacket(cmd::kDataBase + 1, a_id, Text("cycle 1")));
  EXPECT_EQ(TunnelAsk(http_port_, net::EncodePacket(cmd::kDataBase + 0, b_id)),
            net::EncodePacket(cmd::kDataBase + 1, b_id, Text("cycle 1")));
  const platform::UniqueFd b_waiting =
      TunnelSend(http_port_, net::EncodePacket(cmd::kDataBase + 1, b_id, Text("answer 1")));
  EXPECT_EQ(a.Receive(), net::EncodePacket(cmd::kDataBase + 1, a_id, Text("answer 1")));
  a.Send(net::EncodePacket(cmd::kDataBase + 2, a_id, Text("cycle 2")));
  EXPECT_EQ(TunnelReply(b_waiting), net::EncodePacket(cmd::kDataBase + 2, b_id, Text("cycle 2")));
  // b lost that answer and asks again, now GET-only: the saved answer, byte for byte.
  EXPECT_EQ(
      TunnelGetOnly(http_port_, net::EncodePacket(cmd::kDataBase + 1, b_id, Text("answer 1"))),
      net::EncodePacket(cmd::kDataBase + 2, b_id, Text("cycle 2")));
  const platform::UniqueFd b_next =
      TunnelSend(http_port_, net::EncodePacket(cmd::kDataBase + 2, b_id, Text("answer 2")));
  EXPECT_EQ(a.Receive(), net::EncodePacket(cmd::kDataBase + 2, a_id, Text("answer 2")));

  // An error report from a reaches b's waiting packet.
  EXPECT_EQ(a.Ask(net::EncodePacket(cmd::kErrorReport, a_id, U32Bytes(4242))),
            net::EncodePacket(cmd::kErrorReport, a_id, U32Bytes(1)));
  EXPECT_EQ(TunnelReply(b_next), net::EncodePacket(cmd::kErrorReport, b_id, U32Bytes(4242)));

  EXPECT_EQ(relay_->Stop(), 0);
  EXPECT_EQ(mediation_->Stop(), 0);
}

TEST_F(RelayProgram, BrowsersGetThe404PageAndSigtermEndsCleanly) {
  const platform::UniqueFd fd = Dial(http_port_);
  WriteAll(fd.Get(), Text("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
  const Bytes reply = ReadToEnd(fd.Get());
  EXPECT_TRUE(std::string(reply.begin(), reply.end()).ends_with("<HTML>404</HTML>"));
  // Connections in the middle of a frame and of a request do not hold the relay up.
  const platform::UniqueFd half_frame = Dial(tcp_port_);
  WriteAll(half_frame.Get(), Bytes{10, 0});
  const platform::UniqueFd half_request = Dial(http_port_);
  WriteAll(half_request.Get(), Text("POST /cgi-bin/h.pl?s=1A HTTP/1.1\r\nContent-Length: 9"));
  EXPECT_EQ(relay_->Stop(), 0);
}

}  // namespace
}  // namespace kx::relay

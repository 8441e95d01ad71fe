// kx-relay as a program on loopback: a real kx-mediation prepares a session, the consultant's
// RPC runtime registers its ticket at the relay, and two scripted legs (raw TCP frames, and
// one leg's packets as raw POSTs and GET-only requests through the HTTP tunnel port) are
// paired and relayed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "mediation/rpc/rpc_exceptions.h"
#include "net/frame_format.h"
#include "net/transport/transport_packet.h"
#include "net/tunnel/tunnel_text.h"
#include "platform/unique_fd.h"
#include "support/consultant_client.h"
#include "support/local_deployment.h"

namespace kx::relay {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test_deployment::LocalDeployment;
namespace cmd = net::command;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes U32Bytes(std::uint32_t value) {
  const auto payload = net::U32Payload(value);
  return Bytes(payload.begin(), payload.end());
}

// A blocking loopback connection with a receive time-out, so a missing answer fails the test
// instead of hanging it.
// source: the loopback address to call from (another 127.x.y.z plays another computer).
platform::UniqueFd Dial(std::uint16_t port, const char* source = "127.0.0.1") {
  platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
  timeval limit{10, 0};
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, source, &from.sin_addr);
  EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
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

// How many of the connections the peer has closed, waiting up to 5 s for `expected` of them.
int ClosedByPeer(const std::vector<platform::UniqueFd>& fds, int expected) {
  int closed = 0;
  for (int round = 0; round < 100 && closed < expected; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    closed = 0;
    for (const auto& fd : fds) {
      std::uint8_t byte;
      if (::recv(fd.Get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) ++closed;
    }
  }
  return closed;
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
    deployment_.WriteDeployment(deployment_.Path("relay.deployment"));
    deployment_.AddConsultantContract("7");
    mediation_url_ = LocalDeployment::RpcUrl(deployment_.StartMediation("127.0.0.1:0"));
    const auto ports =
        deployment_.StartRelay(KX_RELAY_PROGRAM, deployment_.Path("relay.deployment"),
                               mediation_url_, "127.0.0.1:0", "127.0.0.1:0");
    tcp_port_ = ports.tcp;
    http_port_ = ports.http;
    relay_url_ = LocalDeployment::RpcUrl(http_port_);
  }

  LocalDeployment deployment_{KX_MEDIATION_PROGRAM};
  std::string mediation_url_;
  std::string relay_url_;
  std::uint16_t tcp_port_ = 0;
  std::uint16_t http_port_ = 0;
};

TEST_F(RelayProgram, RegisteredSessionIsPairedAndRelayedOverTcpAndTheTunnel) {
  test_deployment::ConsultantClient consultant(deployment_.ClientKeys());
  const std::string number = consultant.SignIn(mediation_url_);
  const auto session = static_cast<std::uint32_t>(std::stoul(number));
  const std::string ticket = number + ";challenge;response";
  consultant.PrepareSession(mediation_url_, number, "Sitzung", ticket);

  // Before registration the relay does not know the ticket: no answer, the socket is closed.
  FrameLeg early(tcp_port_);
  EXPECT_FALSE(early.Ask(net::EncodePacket(cmd::kChallenge, session, Text("challenge"))));

  // A wrong password is refused with the mediation service's answer.
  try {
    consultant.RegisterTicket(relay_url_, number, "falsch", ticket);
    ADD_FAILURE() << "registered with a wrong password";
  } catch (const mediation::EServersideException& e) {
    EXPECT_STREQ(e.what(), "Sitzungsnummer oder Sitzungspasswort ist falsch.");
  }
  consultant.RegisterTicket(relay_url_, number, "Sitzung", ticket);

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

  EXPECT_EQ(deployment_.StopRelay(), 0);
  EXPECT_EQ(deployment_.StopMediation(), 0);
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
  EXPECT_EQ(deployment_.StopRelay(), 0);
}

TEST_F(RelayProgram, IdleAndOversizedConnectionsFromOneAddressAreTurnedAway) {
  // More idle connections from one address than the relay keeps for unproven peers: the rest
  // are closed at once, on both ports.
  for (const std::uint16_t port : {tcp_port_, http_port_}) {
    std::vector<platform::UniqueFd> flood;
    for (int i = 0; i < 80; ++i) flood.push_back(Dial(port, "127.0.0.2"));
    const int closed = ClosedByPeer(flood, 16);
    EXPECT_EQ(closed, 16) << port;
  }
  // A body far beyond the largest packet is refused from its header alone.
  const platform::UniqueFd big = Dial(http_port_, "127.0.0.3");
  WriteAll(big.Get(), Text("POST /cgi-bin/h.pl?s=1A HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n"));
  EXPECT_TRUE(ReadToEnd(big.Get()).empty());
  // Another address is still served.
  const platform::UniqueFd fd = Dial(http_port_);
  WriteAll(fd.Get(), Text("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
  const Bytes reply = ReadToEnd(fd.Get());
  EXPECT_TRUE(std::string(reply.begin(), reply.end()).ends_with("<HTML>404</HTML>"));
  EXPECT_EQ(deployment_.StopRelay(), 0);
}

TEST_F(RelayProgram, RealRegistrationSucceedsDuringAFloodOfFirstSignInStepsFromOneAddress) {
  test_deployment::ConsultantClient consultant(deployment_.ClientKeys());
  const std::string number = consultant.SignIn(mediation_url_);
  const std::string ticket = number + ";challenge;response";
  consultant.PrepareSession(mediation_url_, number, "Sitzung", ticket);

  // A bounded flood of first steps with the real key number, each on its own connection and
  // left unread, so they all stand in line at once.
  const std::string body = "anmeldung1=" + std::to_string(deployment_.ClientKeys().key_number) +
                           "&auth=" + std::string(400, '7');
  std::vector<platform::UniqueFd> flood;
  for (int i = 0; i < 120; ++i) {
    flood.push_back(Dial(http_port_, "127.0.0.2"));
    const std::string request =
        "POST /kxserver HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
        body;
    ::send(flood.back().Get(), request.data(), request.size(), MSG_NOSIGNAL);
  }
  // The real client signs in at the relay and registers while the flood stands in line.
  EXPECT_NO_THROW(consultant.RegisterTicket(relay_url_, number, "Sitzung", ticket));
  EXPECT_EQ(deployment_.StopRelay(), 0);
}

}  // namespace
}  // namespace kx::relay

// The tunnel end to end on 127.0.0.1: a tHttpClientSock with its worker against tHttpServerSock
// behind a listener, in every mode, with a lost answer, and against hostile requests.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "http/http_context.h"
#include "net/listen_sock.h"
#include "net/tunnel/chain_table.h"
#include "net/tunnel/http_client_sock.h"
#include "net/tunnel/http_server_sock.h"
#include "net/tunnel/tunnel_values.h"
#include "platform/system_clock.h"
#include "platform/unique_fd.h"
#include "support/net_fixture.h"
#include "support/raw_peer.h"
#include "platform/testing/fake_random.h"

namespace kx::net::tunnel {
namespace {

// Runs the tunnel over loopback sockets: a tHttpClientSock sends packets through its worker to a
// listener, and an echo callback answers the frames of the listener's tHttpServerSock.
// LossyForwarder can sit between the two and swallow one chosen answer. The fixture's Listen and
// Exchange wire up the callbacks and record methods, answers and error codes in member vectors
// that the tests then inspect. Listen must run before Exchange so that a server port exists. Its
// Refuse mode makes the server turn down raw POSTs or all POSTs, which pushes the client into its
// next mode.
std::string Text(std::span<const std::uint8_t> body) {
  return std::string(reinterpret_cast<const char*>(body.data()), body.size());
}

// The span points into text's buffer, so it is valid only while text lives unchanged.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The size of the request that starts request, as far as it is known yet.
std::size_t RequestSize(const std::string& request) {
  // Until the blank line arrives, the result is one more than the current size, which keeps the
  // reading loop going. For example, GET / HTTP/1.1 followed by a blank line has its end at 14 and
  // needs 18 bytes.
  const std::size_t end = request.find("\r\n\r\n");
  if (end == std::string::npos) return request.size() + 1;
  // The field name is matched case-sensitively and counts only if it lies inside the header. The
  // 16 skips Content-Length: with its space, and stoul stops at the CR.
  const std::size_t field = request.find("Content-Length: ");
  const std::size_t body = field < end ? std::stoul(request.substr(field + 16)) : 0;
  return end + 4 + body;
}

// Passes each request to the server on its own connection and the answer back, except the
// answer of connection number drop (counted from 1), which it reads and throws away.
class LossyForwarder {
 public:
  LossyForwarder(std::uint16_t target, int drop) : target_(target), drop_(drop) {
    // Binding port 0 lets the system pick a free port, which getsockname then reads back.
    listen_ = platform::UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(listen_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listen_.Get(), 16), 0);
    socklen_t length = sizeof address;
    getsockname(listen_.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~LossyForwarder() {
    stop_ = true;
    thread_.join();
  }
  std::uint16_t Port() const { return port_; }
  int Connections() const { return count_; }

 private:
  void Run() {
    // The 50 ms poll timeout lets the loop notice stop_ soon after the destructor sets it, so the
    // join does not hang.
    while (!stop_) {
      pollfd entry{listen_.Get(), POLLIN, 0};
      if (poll(&entry, 1, 50) <= 0) continue;
      platform::UniqueFd client(accept4(listen_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!client.Valid()) continue;
      // count_ is atomic because the test thread reads it through Connections().
      const int number = ++count_;
      std::string request;
      char chunk[4096];
      // Reads until the size given by RequestSize is reached or the client closes or fails.
      while (request.size() < RequestSize(request)) {
        const ssize_t n = recv(client.Get(), chunk, sizeof chunk, 0);
        if (n <= 0) break;
        request.append(chunk, static_cast<std::size_t>(n));
      }
      // Each request gets its own connection to the server. The answer is gathered until Receive
      // returns nothing within 5000 ms.
      test::RawPeer server(target_);
      server.Send(request);
      std::string answer;
      for (std::string piece; !(piece = server.Receive(5000)).empty();) answer += piece;
      // For the dropped connection the answer is read but never sent, so the client only sees the
      // socket close when client goes out of scope.
      if (number != drop_) send(client.Get(), answer.data(), answer.size(), MSG_NOSIGNAL);
    }
  }

  const std::uint16_t target_;
  // This is compared with the 1-based connection count, so a value of 0 drops nothing.
  const int drop_;
  platform::UniqueFd listen_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> count_{0};
  std::thread thread_;
};

class TunnelLoopbackTest : public test::NetFixture {
 protected:
  enum class Refuse { kNothing, kRawPost, kAllPosts };

  TunnelLoopbackTest() { http_.LoadWinInet(""); }

  // Creates a listener on a free loopback port whose server sockets share chains_, and returns
  // that port.
  std::uint16_t Listen(Refuse refuse) {
    auto& listener =
        registry_.Create<TListenSock>(std::uint16_t{0}, HttpServerSockClass(chains_), "127.0.0.1");
    SocketCallbacks callbacks;
    callbacks.on_frame = [this, refuse](const FrameEvent& event) {
      methods_.push_back(std::string(event.method));
      // A request line containing A HTTP/ is what this fixture counts as a raw POST. Refused
      // requests get a 404 page and are never echoed.
      const bool raw = event.request_line.find("A HTTP/") != std::string_view::npos;
      if ((refuse == Refuse::kRawPost && raw) ||
          (refuse == Refuse::kAllPosts && event.method == "POST")) {
        registry_.Find<tHttpServerSock>(event.socket)
            ->ReplyText("<HTML>404</HTML>", "404 Not Found");
        return;
      }
      // Every frame that is not refused is answered with its body prefixed by QTTP re:, which
      // Exchange checks against each packet.
      registry_.SendFrameTo(event.socket, Bytes("QTTP re:" + Text(event.body)), true);
    };
    listener.SetCallbacks(callbacks);
    EXPECT_EQ(listener.Listen(), 0);
    return listener.ListenPort();
  }

  // Sends packets one after the other through a tunnel client to port; true when every answer
  // came back.
  bool Exchange(std::uint16_t port, const std::vector<std::string>& packets, bool force_get_only) {
    auto& client = registry_.Create<tHttpClientSock>(
        port, TunnelClientSetup{http_, values_, client_random_, force_get_only});
    SocketCallbacks callbacks;
    // Any event that leaves answers_ short of packets sends the packet whose index equals
    // answers_.size(). So an event without data sends the next unsent packet, and each answer
    // triggers the following one.
    callbacks.on_frame = [this, &packets](const FrameEvent& event) {
      if (event.has_data) answers_.push_back(Text(event.body));
      if (answers_.size() < packets.size()) {
        EXPECT_TRUE(registry_.SendFrameTo(event.socket, Bytes(packets[answers_.size()]), false));
      }
    };
    callbacks.on_before_error = [this](TSock&, int code) { failures_.push_back(code); };
    client.SetCallbacks(callbacks);
    client.Open("127.0.0.1");
    // Stops on all answers or on the first error code; if RunUntil runs out of time, Exchange also
    // returns false.
    const bool done =
        RunUntil([&] { return answers_.size() == packets.size() || !failures_.empty(); });
    if (!done || answers_.size() != packets.size()) return false;
    for (std::size_t i = 0; i < packets.size(); ++i) {
      EXPECT_EQ(answers_[i], "QTTP re:" + packets[i]);
    }
    return true;
  }

  platform::SystemClock http_clock_;
  http::HttpContext http_{http_clock_, {}};
  TunnelValues values_;
  // Separate seeds keep the client's and the server's random streams apart.
  testing::FakeRandom client_random_{7};
  testing::FakeRandom server_random_{8};
  ChainTable chains_{clock_, server_random_};
  std::vector<std::string> methods_;
  std::vector<std::string> answers_;
  std::vector<int> failures_;
};

// The explicit length of 12 keeps the bytes after the embedded NUL. The third packet is 3005
// characters long.
const std::vector<std::string> kPackets = {"QTTP first", std::string("QTTP \x00\xff bytes", 12),
                                           "QTTP " + std::string(3000, 'x')};

TEST_F(TunnelLoopbackTest, RawPostCarriesEveryPacket) {
  const std::uint16_t port = Listen(Refuse::kNothing);
  EXPECT_TRUE(Exchange(port, kPackets, false));
  // One frame per packet, all of them POST, since nothing was refused.
  EXPECT_EQ(methods_, std::vector<std::string>(kPackets.size(), "POST"));
  EXPECT_FALSE(values_.get_only);
}

TEST_F(TunnelLoopbackTest, TextPostTakesOverWhenRawPostFails) {
  const std::uint16_t port = Listen(Refuse::kRawPost);
  EXPECT_TRUE(Exchange(port, kPackets, false));
  // The first packet tried raw POST once; from then on text POST only.
  EXPECT_EQ(methods_.size(), kPackets.size() + 1);
  EXPECT_FALSE(values_.get_only);
}

TEST_F(TunnelLoopbackTest, GetOnlyTakesOverWhenPostsFailAndSplitsLongPackets) {
  const std::uint16_t port = Listen(Refuse::kAllPosts);
  // With 300-character chunks, the expected counts show that each packet reaches on_frame only
  // once, even the long one that is split into several GET parts.
  values_.chunk_chars = 300;
  EXPECT_TRUE(Exchange(port, kPackets, false));
  EXPECT_TRUE(values_.get_only);
  EXPECT_EQ(methods_.size(), 2 + kPackets.size());  // two refused POSTs, then GET-only parts
  EXPECT_EQ(chains_.Count(), 1u);                   // only the long packet needed a chain
  EXPECT_FALSE(LogHas("DoGetOnly"));
}

TEST_F(TunnelLoopbackTest, ALostPartAnswerIsRecoveredWithoutCorruptingThePacket) {
  const std::uint16_t server = Listen(Refuse::kNothing);
  LossyForwarder forwarder(server, 3);  // the answer to the packet's third part is lost
  values_.chunk_chars = 1000;
  // 4008 characters at 1000-character chunks make several parts. The part whose answer is lost
  // must be retried without being appended twice, and the packet must still arrive whole.
  const std::vector<std::string> packets = {"QTTP " + std::string(4000, 'q') + "end"};
  EXPECT_TRUE(Exchange(forwarder.Port(), packets, true));
  EXPECT_TRUE(LogHas("THttpThread.DoGetOnly HTTP error1:\t|http://127.0.0.1:"));
  // After the loss, the chunk size falls from 1000 to 666 characters.
  EXPECT_EQ(values_.chunk_chars, 666u);
}

TEST_F(TunnelLoopbackTest, ALostPostAnswerIsRecoveredByTheNextMode) {
  const std::uint16_t server = Listen(Refuse::kNothing);
  LossyForwarder forwarder(server, 1);  // the raw POST's answer is lost
  EXPECT_TRUE(Exchange(forwarder.Port(), kPackets, false));
  // The packet reached the server twice: raw POST, then text POST, which stays.
  EXPECT_EQ(methods_.size(), kPackets.size() + 1);
  // Four connections in all: the lost raw POST plus one for each packet.
  EXPECT_EQ(forwarder.Connections(), static_cast<int>(kPackets.size() + 1));
  EXPECT_FALSE(values_.get_only);
}

TEST_F(TunnelLoopbackTest, AFailedTunnelEndsTheSocketWithItsCode) {
  // Nothing listens on this port, so the GET-only request fails and the socket ends with the
  // last-part error code.
  const std::uint16_t port = test::UnusedLoopbackPort();
  values_.chunk_chars = 1000;
  EXPECT_FALSE(Exchange(port, {"QTTP x"}, true));
  EXPECT_EQ(failures_, std::vector<int>{THttpThread::kErrLastPartFailed});
  EXPECT_TRUE(LogHas("THttpThread.DoGetOnly HTTP error2:\t|http://127.0.0.1:"));
}

TEST_F(TunnelLoopbackTest, FreeingTheSocketCancelsARequestThatGetsNoAnswer) {
  // A server that takes connections into its backlog and never answers.
  platform::UniqueFd silent(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The server never accepts, so connections wait in the backlog of 4 and the request stays
  // unanswered.
  ASSERT_EQ(listen(silent.Get(), 4), 0);
  socklen_t length = sizeof address;
  getsockname(silent.Get(), reinterpret_cast<sockaddr*>(&address), &length);

  auto& client = registry_.Create<tHttpClientSock>(
      ntohs(address.sin_port), TunnelClientSetup{http_, values_, client_random_, false});
  const SockId id = client.Id();
  bool sent = false;
  SocketCallbacks callbacks;
  callbacks.on_frame = [&](const FrameEvent& event) {
    sent = registry_.SendFrameTo(event.socket, Bytes("QTTP waits"), false);
  };
  client.SetCallbacks(callbacks);
  client.Open("127.0.0.1");
  ASSERT_TRUE(RunUntil([&] { return sent; }));
  // The send is still in progress because no answer can come.
  EXPECT_EQ(client.State(), SockState::kSending);
  EXPECT_FALSE(client.SendFrame(Bytes("QTTP second"), false));  // one packet at a time
  registry_.Free(id);  // returns once the worker has stopped
  // Once freed, the registry no longer knows the id.
  EXPECT_EQ(registry_.FindSock(id), nullptr);
}

TEST_F(TunnelLoopbackTest, HostileRequestsAreRefusedWithoutBuffering) {
  const std::uint16_t port = Listen(Refuse::kNothing);
  {
    test::RawPeer peer(port);
    // A Content-Length far above the limit is refused from the header alone, and the connection is
    // closed without waiting for the body.
    peer.Send("POST /x HTTP/1.1\r\nContent-Length: 2000000000\r\n\r\n");
    RunUntil([&] { return LogHas("potential attack from: 127.0.0.1 local:127.0.0.1"); });
    EXPECT_TRUE(peer.SeesClose(1000));
  }
  {
    test::RawPeer peer(port);
    // 20000 characters with no end of header exceed the header limit.
    peer.Send("GET /" + std::string(20000, 'a'));
    RunUntil([&] { return LogHas("HTTP header too large: potential attack from: 127.0.0.1"); });
    EXPECT_TRUE(peer.SeesClose(1000));
  }
  {
    test::RawPeer peer(port);
    // A well-formed tunnel request that is not served gets a 200 reply with the body 6, and it
    // reaches no frame callback.
    peer.Send("GET /cgi-bin/QTBAa.pl?999=A. HTTP/1.1\r\n\r\n");
    std::string reply;
    RunUntil([&] {
      reply += peer.Receive(0);
      return reply.ends_with("\r\n\r\n6");
    });
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK\r\n")) << reply;
  }
  // None of the three requests produced a frame.
  EXPECT_TRUE(methods_.empty());
}

}  // namespace
}  // namespace kx::net::tunnel

// The CONNECT socket through a small proxy of the test's own on 127.0.0.1, to a listening
// frame socket of the same reactor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/error_numbers.h"
#include "net/listen_sock.h"
#include "net/socket_errors.h"
#include "net/tcp_server_sock.h"
#include "net/tcp_via_proxy_client_sock.h"
#include "support/connect_proxy.h"
#include "support/net_fixture.h"

namespace kx::net {
namespace {

std::string Text(std::span<const std::uint8_t> body) {
  return std::string(reinterpret_cast<const char*>(body.data()), body.size());
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class ConnectProxyLoopbackTest : public test::NetFixture {
 protected:
  void SetUp() override {
    auto& listener = registry_.Create<TListenSock>(std::uint16_t{0},
                                                   ServerSockClass<tTCPServerSock>(), "127.0.0.1");
    SocketCallbacks server;
    server.on_frame = [this](const FrameEvent& event) {
      registry_.SendFrameTo(event.socket, Bytes("re:" + Text(event.body)), false);
    };
    listener.SetCallbacks(server);
    ASSERT_EQ(listener.Listen(), 0);
    server_port_ = listener.ListenPort();
  }

  // A CONNECT socket towards "relay.test" at the server's port, with the client's script: on
  // connect it sends "first", then "second" after the first answer.
  tTcpViaProxyClientSock& Client(const test::ConnectProxy& proxy, std::string proxy_host,
                                 std::string user = {}, std::string password = {}) {
    http::ProxySetting setting;
    setting.host = std::move(proxy_host);
    setting.port = proxy.Port();
    setting.proxy_user = std::move(user);
    setting.proxy_password = std::move(password);
    auto& client = registry_.Create<tTcpViaProxyClientSock>(server_port_, setting);
    SocketCallbacks callbacks;
    callbacks.on_frame = [this](const FrameEvent& event) {
      if (event.has_data) answers_.push_back(Text(event.body));
      if (answers_.size() < 2) {
        registry_.SendFrameTo(event.socket, Bytes(answers_.empty() ? "first" : "second"), false);
      }
    };
    callbacks.on_error = [this](SockId, std::int32_t, int code) { errors_.push_back(code); };
    client.SetCallbacks(callbacks);
    client.SetConnectionId(42);
    return client;
  }

  std::uint16_t server_port_ = 0;
  std::vector<std::string> answers_;
  std::vector<int> errors_;
};

TEST_F(ConnectProxyLoopbackTest, TunnelsFramesWithBasicCredentials) {
  // The proxy sends its 200 together with the server's first answer, in one write.
  test::ConnectProxy proxy(
      {.user = "kx", .password = "geheim", .answer_not_http = false, .hold_reply = true});
  auto& client = Client(proxy, "127.0.0.1", "kx", "geheim");
  client.Open("relay.test");
  ASSERT_TRUE(RunUntil([&] { return answers_.size() == 2 || !errors_.empty(); }));
  EXPECT_EQ(answers_, (std::vector<std::string>{"re:first", "re:second"}));
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(client.TunnelEstablished());
  EXPECT_TRUE(LogHas("proxy answer: HTTP/1.1 200 Connection established"));
  const std::string port = std::to_string(server_port_);
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests().front(), "CONNECT relay.test:" + port +
                                          " HTTP/1.1\r\nHost: relay.test:" + port +
                                          "\r\nProxy-Authorization: Basic a3g6Z2VoZWlt\r\n\r\n");
  EXPECT_EQ(client.GetAddressText(true), "relay.test:" + port);
}

TEST_F(ConnectProxyLoopbackTest, FindsTheProxyByName) {
  test::ConnectProxy proxy({});
  Client(proxy, "proxy.test").Open("relay.test");
  ASSERT_EQ(lookup_.PendingHosts(), std::vector<std::string>{"proxy.test"});
  lookup_.Complete("proxy.test", LookupResult{0, {0x7F000001u}});
  ASSERT_TRUE(RunUntil([&] { return answers_.size() == 2 || !errors_.empty(); }));
  EXPECT_EQ(answers_, (std::vector<std::string>{"re:first", "re:second"}));
}

TEST_F(ConnectProxyLoopbackTest, RefusalsEndTheSocketWithTheirCode) {
  const struct {
    const char* name;
    test::ConnectProxy::Options options;
    int code;
  } cases[] = {
      {"credentials wanted", {"kx", "geheim", false, false}, 407},
      {"not an HTTP proxy", {"", "", true, false}, http::kErrorInvalidProxyRequest},
  };
  for (const auto& c : cases) {
    answers_.clear();
    errors_.clear();
    test::ConnectProxy proxy(c.options);
    auto& client = Client(proxy, "127.0.0.1");
    const SockId id = client.Id();
    client.Open("relay.test");
    ASSERT_TRUE(RunUntil([&] { return !errors_.empty(); })) << c.name;
    EXPECT_EQ(errors_, std::vector<int>{c.code}) << c.name;
    // The client sent its first frame at once, but nothing the proxy said was taken for an answer.
    EXPECT_TRUE(answers_.empty()) << c.name;
    EXPECT_EQ(registry_.FindSock(id), nullptr) << c.name;
  }
}

}  // namespace
}  // namespace kx::net

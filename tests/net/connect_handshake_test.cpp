#include "net/connect_handshake.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::net {
namespace {

TEST(ConnectHandshakeTest, RequestWithoutCredentials) {
  EXPECT_EQ(BuildConnectRequest("relay.test", 2000, "", "secret"),
            "CONNECT relay.test:2000 HTTP/1.1\r\nHost: relay.test:2000\r\n\r\n");
}

TEST(ConnectHandshakeTest, RequestWithBasicCredentialsInWindows1252) {
  EXPECT_EQ(BuildConnectRequest("10.0.0.5", 443, "Aladdin", "open sesame"),
            "CONNECT 10.0.0.5:443 HTTP/1.1\r\nHost: 10.0.0.5:443\r\n"
            "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
  // "kx:grün" as Windows-1252 bytes 6B 78 3A 67 72 FC 6E.
  EXPECT_NE(BuildConnectRequest("h", 1, "kx", "gr\xC3\xBCn").find("Basic a3g6Z3L8bg==\r\n"),
            std::string::npos);
}

TEST(ConnectHandshakeTest, OnlyPlainHostNamesMayBeNamed) {
  for (const char* host : {"relay.test", "10.0.0.5", "a_b-c.d"}) {
    EXPECT_TRUE(IsPlainHostName(host)) << host;
  }
  for (const std::string& host :
       {std::string(), std::string("relay.test\r\nX-Evil: 1"), std::string("a b"),
        std::string("h:80"), std::string("user@h"), std::string(254, 'a')}) {
    EXPECT_FALSE(IsPlainHostName(host)) << host;
  }
}

TEST(ConnectHandshakeTest, ReadsTheAnswerHoweverItArrives) {
  const std::string header = "HTTP/1.1 200 Connection established\r\nProxy-Agent: x\r\n\r\n";
  const std::string answer = header + "\x05\x00\x00\x00hello";
  for (std::size_t cut = 0; cut <= answer.size(); ++cut) {
    const ConnectReply reply = ParseConnectReply(std::string_view(answer).substr(0, cut));
    if (cut < header.size()) {
      EXPECT_EQ(reply.status, ConnectReply::Status::kNeedMore) << cut;
      continue;
    }
    EXPECT_EQ(reply.status, ConnectReply::Status::kEstablished) << cut;
    EXPECT_EQ(reply.code, 200);
    EXPECT_EQ(reply.header_bytes, header.size());
    EXPECT_EQ(reply.first_line, "HTTP/1.1 200 Connection established");
  }
}

TEST(ConnectHandshakeTest, SortsAnswers) {
  using Status = ConnectReply::Status;
  const struct {
    std::string answer;
    Status status;
    int code;
  } cases[] = {
      {"HTTP/1.0 200\n\n", Status::kEstablished, 200},
      {"HTTP/1.1 204 No Content\r\n\r\n", Status::kEstablished, 204},
      {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n",
       Status::kRefused, 407},
      {"HTTP/1.1 502 Bad Gateway\r\n\r\n", Status::kRefused, 502},
      {"HTTP/1.1 100 Continue\r\n\r\n", Status::kRefused, 100},
      {"SSH-2.0-OpenSSH\r\n", Status::kMalformed, 0},
      {"SSH", Status::kMalformed, 0},
      {"HTTP/1.1 2000 OK\r\n\r\n", Status::kMalformed, 0},
      {"HTTP/1.1 20x OK\r\n\r\n", Status::kMalformed, 0},
      {"HTTP/1.1200 OK\r\n\r\n", Status::kMalformed, 0},
      {"\r\n\r\n", Status::kMalformed, 0},
      {"HTTP/1.1 200 OK\r\nX: " + std::string(kMaxReplyHeaderBytes, 'a') + "\r\n\r\n",
       Status::kMalformed, 200},
  };
  for (const auto& c : cases) {
    const ConnectReply reply = ParseConnectReply(c.answer);
    EXPECT_EQ(reply.status, c.status) << c.answer.substr(0, 40);
    if (c.status != Status::kMalformed) {
      EXPECT_EQ(reply.code, c.code) << c.answer;
    }
  }
}

}  // namespace
}  // namespace kx::net

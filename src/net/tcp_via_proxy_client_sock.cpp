#include "net/tcp_via_proxy_client_sock.h"

#include <algorithm>

#include "http/error_numbers.h"
#include "net/connect_handshake.h"
#include "net/socket_errors.h"
#include "net/socket_registry.h"

namespace kx::net {

namespace {

constexpr std::uint16_t kDefaultProxyPort = 80;
constexpr std::size_t kMaxLoggedLine = 200;

// The proxy's status line as a log line: printable characters only, bounded.
std::string ProxyAnswerLine(std::string_view line) {
  std::string text = "proxy answer: " + std::string(line.substr(0, kMaxLoggedLine));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

}  // namespace

tTcpViaProxyClientSock::tTcpViaProxyClientSock(SocketRegistry& registry, std::uint16_t port,
                                               http::ProxySetting proxy)
    : tTCPClientSock(registry, port), proxy_(std::move(proxy)) {}

void tTcpViaProxyClientSock::StartConnect() {
  if (!IsPlainHostName(Host())) {
    ReportErrorSoon(kWsaHostNotFound);
    return;
  }
  if (proxy_.host.empty() || proxy_.host == "*") {
    ReportErrorSoon(kWsaNoData);
    return;
  }
  Reach(proxy_.host, proxy_.port == 0 ? kDefaultProxyPort : proxy_.port);
}

void tTcpViaProxyClientSock::OnConnect() {
  const std::string request =
      BuildConnectRequest(Host(), Port(), proxy_.proxy_user, proxy_.proxy_password);
  QueueRaw(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(request.data()),
                                         request.size()));
  if (IsClosed()) return;
  tTCPClientSock::OnConnect();
}

void tTcpViaProxyClientSock::Received(std::span<const std::uint8_t> bytes) {
  if (tunnel_established_) {
    tTCPClientSock::Received(bytes);
    return;
  }
  const std::size_t room = kMaxReplyHeaderBytes + 1 - reply_.size();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string_view taken = text.substr(0, room);
  reply_.append(taken);
  // Only a line end can complete the header; waiting for one keeps a proxy that trickles
  // single bytes from making us parse the same header over and over.
  if (taken.find('\n') == std::string_view::npos && reply_.size() <= kMaxReplyHeaderBytes) return;

  const ConnectReply reply = ParseConnectReply(reply_);
  switch (reply.status) {
    case ConnectReply::Status::kNeedMore:
      return;
    case ConnectReply::Status::kMalformed:
      Registry().Log("invalid proxy answer from: " + proxy_.AddressText());
      ReportError(http::kErrorInvalidProxyRequest);
      return;
    case ConnectReply::Status::kRefused:
      Registry().Log(ProxyAnswerLine(reply.first_line));
      ReportError(reply.code);
      return;
    case ConnectReply::Status::kEstablished:
      break;
  }
  Registry().Log(ProxyAnswerLine(reply.first_line));
  tunnel_established_ = true;
  // Whatever followed the header is the server's: one read, so it is fed as one.
  std::string rest = reply_.substr(reply.header_bytes);
  rest.append(text.substr(taken.size()));
  reply_.clear();
  reply_.shrink_to_fit();
  if (rest.empty()) return;
  tTCPClientSock::Received(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()));
}

}  // namespace kx::net

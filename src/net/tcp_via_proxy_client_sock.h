#pragma once
// tTcpViaProxyClientSock: a TCP connection to a server through an HTTP proxy's CONNECT
// (connect_handshake.h has the texts). Open(host) takes the server's host; the socket connects
// to the proxy of the setting it was made with instead, and the server's port is the socket's.
//
// Sequence:
//   1. Open: the server host is checked (IsPlainHostName, else 11001), then the proxy host is
//      reached as in tTCPClientSock (a proxy port of 0 means 80; an empty host or "*", the
//      system's configuration, cannot be connected to and gives 11004).
//   2. Connected to the proxy: the CONNECT request goes out and the socket at once counts as
//      connected (on_frame without data), so the first frame follows the request without
//      waiting for the proxy. Nothing the owner sends can reach anyone but the proxy and,
//      through the tunnel, the server; the proxy sees the same bytes in either case.
//   3. Until the proxy's answer header is complete, nothing received is taken as a frame. The
//      status line is logged. A 2xx answer opens the tunnel and the bytes after the header
//      are the server's first frame bytes. Another status fails the socket with that status
//      (407: the proxy wants credentials); an answer that is not HTTP, or a header longer
//      than 16384 bytes, fails it with 12033.
//   4. From then on it is a plain frame socket.
//
// Threads. Loop thread only.

#include <cstdint>
#include <string>

#include "http/proxy_settings.h"
#include "net/tcp_client_sock.h"

namespace kx::net {

class tTcpViaProxyClientSock final : public tTCPClientSock {
 public:
  // port: the server's port. proxy: the proxy setting in use (a copy of the process's one).
  tTcpViaProxyClientSock(SocketRegistry& registry, std::uint16_t port, http::ProxySetting proxy);

  bool TunnelEstablished() const { return tunnel_established_; }
  const http::ProxySetting& Proxy() const { return proxy_; }

 protected:
  void StartConnect() override;
  void OnConnect() override;
  void Received(std::span<const std::uint8_t> bytes) override;

 private:
  const http::ProxySetting proxy_;
  bool tunnel_established_ = false;
  std::string reply_;  // the proxy's answer while its header is incomplete
};

}  // namespace kx::net

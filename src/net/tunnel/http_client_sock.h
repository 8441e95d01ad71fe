#pragma once
// tHttpClientSock: the client end of the HTTP tunnel (sock.h has the family). It has no
// descriptor of its own: each frame body it is given goes to its worker (http_thread.h), which
// carries it to "http://<host>:<port>/cgi-bin/" and brings back the peer's answer packet.
//
// Rhythm. Open starts the worker and, on the next dispatch, reports the connect (on_frame
// without data), so the owner may send. SendFrame hands the body to the worker (state
// kSending); the answer comes back through the loop as on_frame with the answer packet
// (state kDelivered again). Any other result of the worker fails the socket with that code
// (an HTTP status, a client error number, 693, 694, 1995, 1997); tunnel sockets report
// connection id -1.
//
// Threads. Loop thread only. The worker reaches the socket only through
// SocketRegistry::PostTo, so a result for a socket already freed is dropped. Freeing the
// socket stops the worker and waits for it (a running request is cancelled within about
// 100 ms). The setup's objects must outlive the socket; random is used on the worker thread.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "http/http_context.h"
#include "net/client_sock.h"
#include "net/tunnel/http_thread.h"
#include "net/tunnel/tunnel_values.h"
#include "platform/secure_random.h"

namespace kx::net::tunnel {

struct TunnelClientSetup {
  http::HttpContext& http;
  TunnelValues& values;
  platform::SecureRandom& random;
  bool force_get_only = false;  // the setting "peks" = 3
};

class tHttpClientSock final : public TClientSock {
 public:
  tHttpClientSock(SocketRegistry& registry, std::uint16_t port, TunnelClientSetup setup);
  ~tHttpClientSock() override;

  void Open(std::string host) override;

  // Hands body to the worker. False when the socket may not send now, the body is longer than
  // kMaxBodyBytes, or the worker is still busy (the body is then dropped).
  bool SendFrame(std::span<const std::uint8_t> body, bool close_after_send) override;

 protected:
  std::int32_t ReportedConnectionId() const override { return -1; }
  void Close() override;

 private:
  void OnResult(int result, const std::string& answer);

  TunnelClientSetup setup_;
  std::unique_ptr<THttpThread> worker_;
};

}  // namespace kx::net::tunnel

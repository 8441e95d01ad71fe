/*
 * Bridges a loop-thread socket to a THttpThread worker. Open builds the worker with two callbacks
 * that run on the worker thread and post their work back through the registry by socket id, then
 * posts the connect. SendFrame passes a body on only in the delivered state. OnResult then either
 * fails the socket with the worker's code or ends the send and delivers the answer packet.
 */
#include "net/tunnel/http_client_sock.h"

#include <utility>

#include "net/frame_format.h"
#include "net/socket_registry.h"

namespace kx::net::tunnel {

namespace {

constexpr int kOk = 200;

}  // namespace

tHttpClientSock::tHttpClientSock(SocketRegistry& registry, std::uint16_t port,
                                 TunnelClientSetup setup)
    : TClientSock(registry, port), setup_(setup) {}

tHttpClientSock::~tHttpClientSock() = default;

void tHttpClientSock::Open(std::string host) {
  SetHost(host);
  SocketRegistry& registry = Registry();
  const SockId id = Id();
  // The callbacks capture the registry and the id, not this, so a worker result reaches the socket
  // only through PostTo.
  worker_ = std::make_unique<THttpThread>(
      setup_.http, setup_.values, setup_.random, std::move(host), Port(), setup_.force_get_only,
      [&registry, id](int result, std::string answer) {
        registry.PostTo(id, [result, answer = std::move(answer)](TSock& socket) {
          static_cast<tHttpClientSock&>(socket).OnResult(result, answer);
        });
      },
      [&registry, id](std::string line) {
        registry.PostTo(id, [line = std::move(line)](TSock& socket) {
          static_cast<tHttpClientSock&>(socket).Registry().Log(line);
        });
      });
  // The connect is posted rather than reported here, so the owner sees it on a later dispatch,
  // after Open has returned.
  registry.PostTo(id, [](TSock& socket) { static_cast<tHttpClientSock&>(socket).OnConnect(); });
}

bool tHttpClientSock::SendFrame(std::span<const std::uint8_t> body, bool /*close_after_send*/) {
  if (IsClosed() || !worker_ || body.size() > kMaxBodyBytes || State() != SockState::kDelivered) {
    return false;
  }
  // When Submit refuses, the reader is not moved to sending and the body is lost.
  if (!worker_->Submit(std::string(reinterpret_cast<const char*>(body.data()), body.size()))) {
    return false;
  }
  Reader().BeginSend();
  return true;
}

void tHttpClientSock::OnResult(int result, const std::string& answer) {
  if (result != kOk) {
    ReportError(result);
    return;
  }
  Reader().EndSend();
  Reader().SetConnected();
  DeliverFrame(true, std::span<const std::uint8_t>(
                         reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()));
}

void tHttpClientSock::Close() {
  // The worker is reset first so its thread is joined before the base close runs.
  worker_.reset();
  TClientSock::Close();
}

}  // namespace kx::net::tunnel

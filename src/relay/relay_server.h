#pragma once
// RelayServer: the relay's two ports on the reactor. The frame port takes plain TCP frame
// sockets; the HTTP port takes the tunnel's server sockets (GET-only parts, raw and text POST)
// and also answers "/kxserver" requests, the relay's RPC service for ticket registration, which
// run on the RpcWorker. Every transport packet goes to the RelayHub; RelayServer is the hub's
// RelayLinks on the socket registry.
//
// HTTP requests that are neither a packet nor "/kxserver" get "<HTML>404</HTML>" with
// "200 OK"; frame sockets that send something other than a packet are closed. A "/kxserver"
// request that finds the worker's queue full gets "503 Service Unavailable".
//
// Ownership: the server owns its listening sockets and the sockets they accept, and frees them
// when destroyed. Registry, reactor, random source, ticket store and worker must outlive it.
// Threads: loop thread only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "net/listen_sock.h"
#include "net/socket_registry.h"
#include "net/transport/auth_ticket_store.h"
#include "net/tunnel/chain_table.h"
#include "platform/clock.h"
#include "relay/relay_hub.h"
#include "relay/relay_links.h"
#include "relay/rpc_worker.h"

namespace kx::relay {

struct Endpoint {
  std::string host;        // a dotted IPv4 address; "0.0.0.0" opens every interface
  std::uint16_t port = 0;  // 0: the system chooses
};

// "HOST:PORT" with a dotted address and a port 0 to 65535; nothing when malformed.
std::optional<Endpoint> ParseEndpoint(std::string_view text);

class RelayServer final : public RelayLinks {
 public:
  struct Config {
    Endpoint tcp;
    Endpoint http;
    // Per port: sockets whose peer has not yet answered a challenge or carried an admitted
    // leg's packet.
    net::UnprovenLimits unproven{kMaxUnproven, kMaxUnprovenPerAddress, kRequestDeadline};
  };
  static constexpr std::size_t kMaxUnproven = 4096;
  static constexpr std::size_t kMaxUnprovenPerAddress = 64;
  static constexpr std::chrono::milliseconds kRequestDeadline{20000};

  RelayServer(net::SocketRegistry& registry, platform::Reactor& reactor,
              const platform::MonotonicClock& clock, platform::SecureRandom& random,
              const net::tAuthTicketStore& tickets, RpcWorker& rpc, RelayHub::LogSink log,
              Config config);
  ~RelayServer() override;
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  // Listens on both ports and returns the ports listened on (TCP, HTTP). Throws
  // std::runtime_error naming the endpoint and the socket error when one cannot listen.
  std::pair<std::uint16_t, std::uint16_t> Start();

  RelayHub& Hub() { return hub_; }

  bool Send(net::SockId socket, std::span<const std::uint8_t> body) override;
  void Close(net::SockId socket) override;
  void Prove(net::SockId socket) override;
  void RefuseNotAPacket(net::SockId socket) override;

 private:
  net::SockId Listen(const Endpoint& endpoint, net::ServerSockFactory factory);
  net::SocketCallbacks Callbacks();
  void OnFrame(const net::FrameEvent& event);
  void OnRpcRequest(net::TSock& socket, const net::FrameEvent& event);

  net::SocketRegistry& registry_;
  RpcWorker& rpc_;
  const RelayHub::LogSink log_;
  const Config config_;
  net::tunnel::ChainTable chains_;
  RelayHub hub_;
  net::SockId tcp_listener_ = 0;
  net::SockId http_listener_ = 0;
};

}  // namespace kx::relay

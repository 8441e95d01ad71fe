/*
 * Opens the relay's two listening ports and routes what arrives on them. Start opens the frame
 * port, then the HTTP port, each through Listen, which installs the same callbacks. Every frame
 * with data reaches OnFrame: an HTTP request for "/kxserver" goes to the RPC worker, whose answer
 * is sent later only if the socket still exists, and any other frame goes to the hub, marked
 * lasting when the socket is not HTTP. The hub reaches sockets back through Send, Close, Prove and
 * RefuseNotAPacket, each looking the id up in the registry at the time of the call. A socket error
 * or a peer close tells the hub the socket is gone.
 */
#include "relay/relay_server.h"

#include <stdexcept>

#include "foundation/host_port.h"
#include "net/listen_sock.h"
#include "net/socket_errors.h"
#include "net/tcp_server_sock.h"
#include "net/tunnel/http_server_sock.h"

namespace kx::relay {
namespace {

constexpr std::string_view kRpcPath = "/kxserver";

// The query of a "/kxserver" request: after "?" in the request line for a GET, the body for a
// POST. The request line ends with the protocol version, which is not part of the query.
std::string_view QueryOf(const net::FrameEvent& event) {
  // Any method other than GET takes the whole body as the query.
  if (event.method != "GET") {
    return {reinterpret_cast<const char*>(event.body.data()), event.body.size()};
  }
  // The request line starts with the target, so "/kxserver?a=1 HTTP/1.1" gives the target
  // "/kxserver?a=1" and the query "a=1". Without a '?' the query is empty.
  std::string_view target = event.request_line.substr(0, event.request_line.find(' '));
  const std::size_t question = target.find('?');
  return question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
}

bool IsRpcTarget(std::string_view request_line) {
  // The path must be followed by nothing, '?' or the space before the version. "/kxserver?a" and
  // "/kxserver HTTP/1.1" match, but "/kxserverX" does not.
  if (!request_line.starts_with(kRpcPath)) return false;
  const std::string_view rest = request_line.substr(kRpcPath.size());
  return rest.empty() || rest[0] == '?' || rest[0] == ' ';
}

}  // namespace

std::optional<Endpoint> ParseEndpoint(std::string_view text) {
  const auto address = foundation::ParseHostPort(text);
  if (!address) return std::nullopt;
  return Endpoint{address->host, address->port};
}

RelayServer::RelayServer(net::SocketRegistry& registry, platform::Reactor& reactor,
                         const platform::MonotonicClock& clock, platform::SecureRandom& random,
                         const net::tAuthTicketStore& tickets, RpcWorker& rpc,
                         RelayHub::LogSink log, Config config)
    : registry_(registry),
      rpc_(rpc),
      log_(log),
      config_(std::move(config)),
      chains_(clock, random),
      hub_(reactor, clock, *this, random, tickets, std::move(log)) {}

RelayServer::~RelayServer() {
  // The hub's legs are dropped first, without answers. Then each listener closes the sockets it
  // accepted and is freed. An id the registry does not find is skipped.
  hub_.Clear();
  for (net::SockId id : {tcp_listener_, http_listener_}) {
    if (auto* listener = registry_.Find<net::TListenSock>(id)) {
      listener->CloseAllExcept(0);
      registry_.Free(id);
    }
  }
}

std::pair<std::uint16_t, std::uint16_t> RelayServer::Start() {
  tcp_listener_ = Listen(config_.tcp, net::ServerSockClass<net::tTCPServerSock>());
  http_listener_ = Listen(config_.http, net::tunnel::HttpServerSockClass(chains_));
  // Listen throws on failure, so both lookups find their listener here.
  return {registry_.Find<net::TListenSock>(tcp_listener_)->ListenPort(),
          registry_.Find<net::TListenSock>(http_listener_)->ListenPort()};
}

net::SockId RelayServer::Listen(const Endpoint& endpoint, net::ServerSockFactory factory) {
  auto& listener = registry_.Create<net::TListenSock>(endpoint.port, std::move(factory),
                                                      std::string_view(endpoint.host));
  listener.SetCallbacks(Callbacks());
  listener.SetUnprovenLimits(config_.unproven);
  const int code = listener.Listen();
  if (code != 0) {
    // The failed listener is freed before the throw, so it is not left registered.
    registry_.Free(listener.Id());
    // An operator starting the relay reads why, not only the socket error's number.
    const char* reason = code == net::kWsaEAddrInUse      ? ": address in use"
                         : code == net::kWsaEAcces        ? ": permission denied"
                         : code == net::kWsaEAddrNotAvail ? ": address not available"
                                                          : "";
    throw std::runtime_error("cannot listen on " + endpoint.host + ":" +
                             std::to_string(endpoint.port) + reason + " (error " +
                             std::to_string(code) + ")");
  }
  return listener.Id();
}

net::SocketCallbacks RelayServer::Callbacks() {
  net::SocketCallbacks callbacks;
  callbacks.on_frame = [this](const net::FrameEvent& event) { OnFrame(event); };
  // An error and a peer close both lead to OnSocketGone. The hub then answers a waiting packet on
  // the leg's retry, or ends a leg whose frame socket this was.
  callbacks.on_before_error = [this](net::TSock& socket, int) { hub_.OnSocketGone(socket.Id()); };
  callbacks.on_peer_closed = [this](net::TSock& socket) { hub_.OnSocketGone(socket.Id()); };
  return callbacks;
}

void RelayServer::OnFrame(const net::FrameEvent& event) {
  net::TSock* socket = registry_.FindSock(event.socket);
  if (socket == nullptr || !event.has_data) return;
  // A non-HTTP socket carries every packet of its leg, so the hub is told it is lasting.
  const bool http = dynamic_cast<net::tunnel::tHttpServerSock*>(socket) != nullptr;
  if (http && IsRpcTarget(event.request_line)) {
    OnRpcRequest(*socket, event);
    return;
  }
  hub_.OnFrame(event.socket, socket->GetAddressText(false), event.body, !http);
}

void RelayServer::OnRpcRequest(net::TSock& socket, const net::FrameEvent& event) {
  auto* http = static_cast<net::tunnel::tHttpServerSock*>(&socket);
  const net::SockId id = socket.Id();
  // The worker counts queued requests per peer address, so one address cannot fill the whole
  // queue.
  const bool queued = rpc_.Submit(
      std::string(QueryOf(event)), socket.GetAddressText(false), [this, id](std::string answer) {
        // The client may have given up meanwhile; then there is nobody to answer.
        if (auto* waiting = registry_.Find<net::tunnel::tHttpServerSock>(id)) {
          waiting->ReplyText(answer, "200 OK");
        }
      });
  // A refused request gets 503 at once. This happens when the queue or this address's share is
  // full, or when the worker is stopping.
  if (!queued) http->ReplyText("", "503 Service Unavailable");
}

bool RelayServer::Send(net::SockId socket, std::span<const std::uint8_t> body) {
  net::TSock* sock = registry_.FindSock(socket);
  // False leaves the hub's waiting packet in place, to be answered when the leg asks again.
  return sock != nullptr && sock->SendFrame(body, false);
}

void RelayServer::Close(net::SockId socket) { registry_.Free(socket); }

void RelayServer::Prove(net::SockId socket) {
  // Only sockets accepted by a listener count against unproven limits, so any other socket is
  // ignored.
  const auto* accepted = registry_.Find<net::TServerSock>(socket);
  if (accepted == nullptr) return;
  if (auto* listener = registry_.Find<net::TListenSock>(accepted->ListenerId())) {
    listener->Prove(socket);
  }
}

void RelayServer::RefuseNotAPacket(net::SockId socket) {
  if (auto* http = registry_.Find<net::tunnel::tHttpServerSock>(socket)) {
    http->ReplyText("<HTML>404</HTML>", "200 OK");
  } else {
    registry_.Free(socket);
  }
}

}  // namespace kx::relay

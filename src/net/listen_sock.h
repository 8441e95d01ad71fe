#pragma once
// TListenSock: listens on one configured IPv4 address and port and turns each accepted
// connection into a server socket of the class it was made with (sock.h has the family). The
// accepted socket gets the listener's handlers and port, and its id goes on the listener's
// list until it is freed.
//
// Binding is only to the address given: "127.0.0.1" keeps the port on this computer,
// "0.0.0.0" opens it on every interface, which only a configuration may ask for.
//
// When accepting fails for lack of descriptors (10024) or buffers (10055), accepting pauses
// for kAcceptPause so a full descriptor table does not turn into a busy loop; connections wait
// in the backlog meanwhile.
//
// Unproven peers. Anyone who reaches the port can open connections, so a listener may be given
// UnprovenLimits: an accepted socket counts as unproven until its owner calls Prove (the peer
// has shown it belongs to a session). A connection that would pass the total or its source
// address's share of unproven sockets is closed as soon as it is accepted, and every unproven
// socket gets the deadline (server_sock.h). Proven sockets count against nothing here.
//
// Threads. Loop thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/server_sock.h"
#include "net/sock.h"

namespace kx::net {

// Makes the server socket for an accepted connection; see ServerSockClass.
using ServerSockFactory = std::function<std::unique_ptr<TServerSock>(
    SocketRegistry& registry, platform::UniqueFd fd, std::uint16_t port, SockId listener)>;

// The factory for server sockets of class T (constructor as tTCPServerSock's).
template <class T>
ServerSockFactory ServerSockClass() {
  return [](SocketRegistry& registry, platform::UniqueFd fd, std::uint16_t port,
            SockId listener) -> std::unique_ptr<TServerSock> {
    return std::make_unique<T>(registry, std::move(fd), port, listener);
  };
}

// Zero means no limit.
struct UnprovenLimits {
  std::size_t total = 0;
  std::size_t per_source = 0;
  std::chrono::milliseconds deadline{0};
};

class TListenSock final : public TSock {
 public:
  static constexpr int kBacklog = 1024;
  static constexpr std::chrono::milliseconds kAcceptPause{1000};

  // port 0 lets the system choose (ListenPort tells which). Throws std::invalid_argument with
  // "invalid listen IP address: " and the text when listen_address is not a dotted address.
  TListenSock(SocketRegistry& registry, std::uint16_t port, ServerSockFactory server_class,
              std::string_view listen_address);

  // Binds and listens. 0, or the socket error: 10048 when the port is taken, 10013 when it may
  // not be bound, 10049 when the address is not this computer's, 10056 when already listening.
  int Listen();

  // The port listened on; the one the system chose when the socket was made with port 0.
  std::uint16_t ListenPort() const { return Port(); }

  // Frees every accepted socket except keep, without callbacks, and empties the list.
  void CloseAllExcept(SockId keep);

  // In the order accepted, as long as none was freed; freeing moves the last in its place.
  const std::vector<SockId>& Accepted() const { return accepted_; }

  // Applies to connections accepted from now on.
  void SetUnprovenLimits(UnprovenLimits limits) { limits_ = limits; }
  // The accepted socket's peer has proven itself: it leaves the unproven count and its
  // deadline ends. Unknown or already proven ids are ignored.
  void Prove(SockId accepted);
  std::size_t UnprovenCount() const { return unproven_.size(); }
  // Connections closed at once because of the limits.
  std::size_t TurnedAway() const { return turned_away_; }

  // The listen address, with ":" and the port when asked.
  std::string GetAddressText(bool with_port) const override;

 protected:
  void OnIo(platform::IoEvents fired) override;
  void Close() override;

 private:
  friend class TServerSock;
  void Forget(SockId id);
  void AcceptPending();
  void PauseAccepting();
  bool Admits(std::uint32_t source) const;
  void Unprove(SockId id);

  const std::string listen_text_;
  const std::uint32_t listen_address_;
  const ServerSockFactory server_class_;
  std::vector<SockId> accepted_;
  std::unordered_map<SockId, std::size_t> accepted_at_;  // id -> its index in accepted_
  platform::Reactor::TimerId resume_timer_ = 0;
  UnprovenLimits limits_;
  std::unordered_map<SockId, std::uint32_t> unproven_;              // socket -> source address
  std::unordered_map<std::uint32_t, std::size_t> unproven_counts_;  // source -> its sockets
  std::size_t turned_away_ = 0;
};

}  // namespace kx::net

#pragma once
// Every live socket of the process, by id. The program creates one registry at start (after
// the reactor) and hands it to everything that opens sockets; tests create their own. Code
// outside the socket layer holds socket ids, never socket pointers, and looks them up each
// time: a socket frees itself whenever its peer closes, an error is reported, or a frame sent
// with close-after-send has gone out, and FindSock then returns nothing.
//
// Ids. A 32-bit counter that is incremented before each use; 0 is skipped when it wraps, and
// so is any id still in use, so an id names at most one live socket.
//
// Freeing. Free(id) takes the socket out of the registry at once and releases its descriptor,
// watch, timers and pending look-up, without any callback. The object itself is deleted on the
// reactor's next dispatch, so a socket may free itself (or be freed by a handler) in the middle
// of its own event handling.
//
// Threads. Everything runs on the reactor's loop thread, except PostTo, which any thread may
// call as long as the reactor exists. The reactor, the clock and the look-up must outlive the
// registry. Destroying the registry frees every socket without callbacks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "net/log_sink.h"
#include "net/name_lookup.h"
#include "net/socket_callbacks.h"
#include "platform/clock.h"
#include "platform/reactor.h"

namespace kx::net {

class SocketRegistry {
 public:
  // last_id: the counter's value before the first id is taken (tests start near the wrap).
  SocketRegistry(platform::Reactor& reactor, const platform::MonotonicClock& clock,
                 NameLookup& lookup, LogSink log, SockId last_id = 0);
  ~SocketRegistry();
  SocketRegistry(const SocketRegistry&) = delete;
  SocketRegistry& operator=(const SocketRegistry&) = delete;

  // Makes a socket of class T (its constructor takes the registry first, then args) and
  // registers it. The reference is valid until the socket is freed.
  template <class T, class... Args>
  T& Create(Args&&... args) {
    auto socket = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& result = *socket;
    Adopt(std::move(socket));
    return result;
  }

  // Registers a socket made for this registry (std::invalid_argument for another registry's).
  TSock& Adopt(std::unique_ptr<TSock> socket);

  // The live socket with this id, or nullptr.
  TSock* FindSock(SockId id) const;
  template <class T>
  T* Find(SockId id) const {
    return dynamic_cast<T*>(FindSock(id));
  }

  // Sends data as one frame on the socket with this id (TSock::SendFrame). False when no
  // socket has the id; a socket that may not send now ignores the frame.
  bool SendFrameTo(SockId id, std::span<const std::uint8_t> data, bool close_after_send);

  // Frees the socket without callbacks; unknown ids are ignored.
  void Free(SockId id);

  std::size_t Count() const { return sockets_.size(); }

  // Any thread. Runs task on the loop thread with the socket, if it still exists then.
  void PostTo(SockId id, std::function<void(TSock& socket)> task);

  platform::Reactor& Reactor() const { return reactor_; }
  const platform::MonotonicClock& Clock() const { return clock_; }
  NameLookup& Lookup() const { return lookup_; }
  void Log(std::string_view line) const;

 private:
  friend class TSock;
  struct Token {
    SocketRegistry* registry;
  };

  SockId TakeId();
  void Sweep();

  platform::Reactor& reactor_;
  const platform::MonotonicClock& clock_;
  NameLookup& lookup_;
  const LogSink log_;
  SockId last_id_;
  std::unordered_map<SockId, std::unique_ptr<TSock>> sockets_;
  std::vector<std::unique_ptr<TSock>> freed_;  // closed; deleted by the posted sweep
  bool sweep_posted_ = false;
  // Posted tasks hold weak references, so they do nothing once the registry is gone.
  std::shared_ptr<Token> token_;
  const std::weak_ptr<Token> weak_token_;
};

}  // namespace kx::net

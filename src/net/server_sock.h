#pragma once
// TServerSock: a socket a TListenSock accepted (sock.h has the family). It starts in kIdle,
// waiting for the peer's first frame, carries the listener's handlers and port, and is
// supervised: every 24000 ms a timer compares the clock with the socket's last event, and a
// socket quiet for more than 120000 ms fails with 31003. Freeing it takes it off its
// listener's list.
//
// A listener with limits for unproven peers (listen_sock.h) also gives it a deadline: unless
// its owner proves it, or the kind ends the deadline itself once a whole request is in, it
// fails with 31004 when the deadline passes. Bytes that trickle in do not move the deadline.
//
// Threads. Loop thread only.

#include <chrono>
#include <cstdint>
#include <string>

#include "net/sock.h"

namespace kx::net {

class TServerSock : public TSock {
 public:
  static constexpr std::chrono::milliseconds kIdleTestInterval{24000};
  static constexpr std::int64_t kIdleLimitMs = 120000;

  SockId ListenerId() const { return listener_; }

  // The peer's dotted address from getpeername, kept after the first success.
  std::string GetAddressText(bool with_port) const override;

  // Starts the deadline (see the header comment); a running one is replaced.
  void StartDeadline(std::chrono::milliseconds deadline);
  // Stops the deadline; nothing when none runs.
  void EndDeadline();

 protected:
  // fd: the accepted connection; port and listener: those of the accepting socket.
  TServerSock(SocketRegistry& registry, platform::UniqueFd fd, std::uint16_t port, SockId listener);

  void Close() override;

 private:
  void TestIdle();

  const SockId listener_;
  platform::Reactor::TimerId idle_timer_ = 0;
  platform::Reactor::TimerId deadline_timer_ = 0;
  mutable std::string peer_address_;  // empty until getpeername succeeded
  mutable std::uint16_t peer_port_ = 0;
};

}  // namespace kx::net

/*
 * Supervises an accepted connection with two reactor timers. The constructor starts a repeating
 * idle check, and an optional one-shot deadline may follow. Close cancels both and removes the
 * socket from its listener's lists.
 */
#include "net/server_sock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "net/ipv4_address.h"
#include "net/listen_sock.h"
#include "net/socket_errors.h"
#include "net/socket_registry.h"

namespace kx::net {

TServerSock::TServerSock(SocketRegistry& registry, platform::UniqueFd fd, std::uint16_t port,
                         SockId listener)
    : TSock(registry, port), listener_(listener) {
  AttachFd(std::move(fd), false);
  idle_timer_ = registry.Reactor().StartRepeating(kIdleTestInterval, [this] { TestIdle(); });
}

std::string TServerSock::GetAddressText(bool with_port) const {
  // The peer is asked only until one getpeername succeeds; later calls reuse the cached text, even
  // after the descriptor is gone.
  if (peer_address_.empty() && HasFd()) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getpeername(Fd(), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        address.sin_family == AF_INET) {
      peer_address_ = DottedIpv4(ntohl(address.sin_addr.s_addr));
      peer_port_ = ntohs(address.sin_port);
    }
  }
  if (peer_address_.empty()) {
    return with_port ? std::string(kUnknownAddress) + ":" + std::string(kUnknownPort)
                     : std::string(kUnknownAddress);
  }
  return with_port ? peer_address_ + ":" + std::to_string(peer_port_) : peer_address_;
}

void TServerSock::StartDeadline(std::chrono::milliseconds deadline) {
  EndDeadline();
  deadline_timer_ = Registry().Reactor().StartOneShot(deadline, [this] {
    // Cleared before ReportError, because freeing the socket runs EndDeadline, which must not
    // cancel the timer that is firing.
    deadline_timer_ = 0;
    ReportError(kErrDeadline);
  });
}

void TServerSock::EndDeadline() {
  if (deadline_timer_ != 0) Registry().Reactor().CancelTimer(deadline_timer_);
  deadline_timer_ = 0;
}

void TServerSock::Close() {
  if (idle_timer_ != 0) Registry().Reactor().CancelTimer(idle_timer_);
  idle_timer_ = 0;
  EndDeadline();
  // Find gives null when the listener was freed first, and then there is nothing to update.
  if (auto* listener = Registry().Find<TListenSock>(listener_)) listener->Forget(Id());
  TSock::Close();
}

void TServerSock::TestIdle() {
  // Example: a last event at 5000 ms and a clock at 125001 ms give 120001, which is over the
  // limit. Because checks come every 24000 ms, the failure can come up to one interval after the
  // limit passes.
  if (Registry().Clock().MonotonicMs() - LastActivityMs() > kIdleLimitMs) ReportError(kErrIdle);
}

}  // namespace kx::net

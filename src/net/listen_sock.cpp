/*
 * Opens a non-blocking listening socket, accepts connections in bounded batches and keeps two
 * views of what it accepted. One is the id list, with an index map so an entry can be removed in
 * constant time. The other is the per-source count of unproven sockets, which Admits checks before
 * a connection is kept. Listen must succeed before OnIo can accept anything. A server socket's
 * Close reaches Forget, which updates both views, while Prove touches only the unproven side.
 */
#include "net/listen_sock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "net/ipv4_address.h"
#include "net/socket_errors.h"
#include "net/socket_registry.h"

namespace kx::net {

namespace {

constexpr int kAcceptBatch = 64;

// Runs in the member initializer, so a bad address throws before any descriptor is opened.
std::uint32_t ListenAddressOrThrow(std::string_view text) {
  const auto address = ParseDottedIpv4(text);
  if (!address) throw std::invalid_argument("invalid listen IP address: " + std::string(text));
  return *address;
}

}  // namespace

TListenSock::TListenSock(SocketRegistry& registry, std::uint16_t port,
                         ServerSockFactory server_class, std::string_view listen_address)
    : TSock(registry, port),
      listen_text_(listen_address),
      listen_address_(ListenAddressOrThrow(listen_address)),
      server_class_(std::move(server_class)) {}

int TListenSock::Listen() {
  // Every early error return below drops fd, which closes the new descriptor.
  if (HasFd()) return kWsaEIsConn;
  platform::UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return WinsockErrorFromErrno(errno);
  // A restarted server must get its port back while old connections linger in TIME_WAIT.
  const int one = 1;
  setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(Port());
  // listen_address_ is in host order, so htonl gives the network order that bind needs.
  address.sin_addr.s_addr = htonl(listen_address_);
  if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return WinsockErrorFromErrno(errno);
  }
  if (listen(fd.Get(), kBacklog) != 0) return WinsockErrorFromErrno(errno);
  socklen_t length = sizeof address;
  // With port 0 the system picked the port, and getsockname reads it back so Port and
  // GetAddressText report the real one; if it fails, the configured port stays.
  if (getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    SetPort(ntohs(address.sin_port));
  }
  // No write interest: a listening descriptor only needs readable events.
  AttachFd(std::move(fd), false);
  return 0;
}

void TListenSock::CloseAllExcept(SockId keep) {
  // Both containers are emptied before any Free, so a Forget reached while freeing finds no entry
  // to swap.
  const std::vector<SockId> accepted = std::move(accepted_);
  accepted_.clear();
  accepted_at_.clear();
  for (const SockId id : accepted) {
    if (id != keep) Registry().Free(id);
  }
}

std::string TListenSock::GetAddressText(bool with_port) const {
  return with_port ? listen_text_ + ":" + std::to_string(Port()) : listen_text_;
}

void TListenSock::OnIo(platform::IoEvents fired) {
  if (platform::Has(fired, platform::IoEvents::kRead)) AcceptPending();
}

void TListenSock::Close() {
  // Cancelled so the resume callback, which captures this, cannot run after the listener is
  // closed.
  if (resume_timer_ != 0) Registry().Reactor().CancelTimer(resume_timer_);
  resume_timer_ = 0;
  TSock::Close();
}

void TListenSock::Forget(SockId id) {
  // A swap with the last entry, so that a socket closing costs the same however many are open.
  const auto at = accepted_at_.find(id);
  if (at != accepted_at_.end()) {
    // Example: accepted_ is [5, 8, 9] and 5 closes. 9 moves to index 0, the map records 9 -> 0,
    // and the list becomes [9, 8]. If id is itself the last entry, it is written over itself and
    // then removed.
    const SockId last = accepted_.back();
    accepted_[at->second] = last;
    accepted_at_[last] = at->second;
    accepted_.pop_back();
    accepted_at_.erase(id);
  }
  Unprove(id);
}

void TListenSock::Prove(SockId accepted) {
  if (!unproven_.contains(accepted)) return;
  Unprove(accepted);
  if (auto* socket = Registry().Find<TServerSock>(accepted)) socket->EndDeadline();
}

void TListenSock::Unprove(SockId id) {
  const auto it = unproven_.find(id);
  if (it == unproven_.end()) return;
  // The count is always present: AcceptPending adds every unproven_ entry together with a count
  // for its source, and this function removes them together.
  const auto count = unproven_counts_.find(it->second);
  if (--count->second == 0) unproven_counts_.erase(count);
  unproven_.erase(it);
}

bool TListenSock::Admits(std::uint32_t source) const {
  // Example: with per_source 2, a third connection from the same address is refused while the
  // first two are still unproven. A limit of 0 skips its test.
  if (limits_.total != 0 && unproven_.size() >= limits_.total) return false;
  if (limits_.per_source == 0) return true;
  const auto count = unproven_counts_.find(source);
  return count == unproven_counts_.end() || count->second < limits_.per_source;
}

void TListenSock::AcceptPending() {
  // A bounded batch: the watch is level-triggered, so the rest comes with the next round and
  // a flood of connections cannot hold the loop.
  for (int i = 0; i < kAcceptBatch; ++i) {
    sockaddr_in peer{};
    socklen_t peer_length = sizeof peer;
    platform::UniqueFd fd(accept4(Fd(), reinterpret_cast<sockaddr*>(&peer), &peer_length,
                                  SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd.Valid()) {
      // These errors concern one connection only, so the loop moves on; each still uses up one
      // turn of the batch.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      const int code = WinsockErrorFromErrno(errno);
      Registry().Log("accept failed on " + GetAddressText(true) + ": " + std::to_string(code));
      // Any other error just ends this round.
      if (code == kWsaEMFile || code == kWsaENoBufs) PauseAccepting();
      return;
    }
    const std::uint32_t source = ntohl(peer.sin_addr.s_addr);
    if (!Admits(source)) {
      // Closed before it costs a socket object, a timer or a buffer.
      ++turned_away_;
      continue;
    }
    const int one = 1;
    setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto made = server_class_(Registry(), std::move(fd), Port(), Id());
    // The reference is taken before made is moved into the registry, which owns the socket from
    // then on.
    TServerSock& accepted = *made;
    Registry().Adopt(std::move(made));
    accepted.SetCallbacks(Callbacks());
    accepted_at_[accepted.Id()] = accepted_.size();
    accepted_.push_back(accepted.Id());
    unproven_.emplace(accepted.Id(), source);
    ++unproven_counts_[source];
    // A zero deadline starts no timer, but the socket still counts as unproven until Prove or its
    // close.
    if (limits_.deadline.count() > 0) accepted.StartDeadline(limits_.deadline);
  }
}

void TListenSock::PauseAccepting() {
  // With interest kNone no readable events arrive, so waiting connections stay in the backlog
  // instead of failing again at once.
  SetInterest(platform::IoEvents::kNone);
  resume_timer_ = Registry().Reactor().StartOneShot(kAcceptPause, [this] {
    resume_timer_ = 0;
    SetInterest(platform::IoEvents::kRead);
  });
}

}  // namespace kx::net

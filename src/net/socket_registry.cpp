/*
 * Owns every live socket in a map keyed by id and defers deleting them. Free closes a socket and
 * moves it from sockets_ into freed_, then posts at most one Sweep for the whole batch. Posted
 * lambdas capture only the weak token, so once the registry is destroyed they find no token and do
 * nothing.
 */
#include "net/socket_registry.h"

#include <stdexcept>

#include "net/sock.h"

namespace kx::net {

SocketRegistry::SocketRegistry(platform::Reactor& reactor, const platform::MonotonicClock& clock,
                               NameLookup& lookup, LogSink log, SockId last_id)
    : reactor_(reactor),
      clock_(clock),
      lookup_(lookup),
      log_(std::move(log)),
      last_id_(last_id),
      token_(std::make_shared<Token>(Token{this})),
      weak_token_(token_) {}

SocketRegistry::~SocketRegistry() {
  // The sockets leave the map before any is closed, so a lookup made during a Close finds none of
  // them.
  std::vector<std::unique_ptr<TSock>> all;
  all.reserve(sockets_.size());
  for (auto& entry : sockets_) all.push_back(std::move(entry.second));
  sockets_.clear();
  for (const auto& socket : all) socket->Close();
  all.clear();
  freed_.clear();
}

TSock& SocketRegistry::Adopt(std::unique_ptr<TSock> socket) {
  // Compares against the registry reference the socket was built with.
  if (&socket->registry_ != this) throw std::invalid_argument("socket of another registry");
  TSock& result = *socket;
  sockets_.emplace(result.Id(), std::move(socket));
  return result;
}

TSock* SocketRegistry::FindSock(SockId id) const {
  const auto it = sockets_.find(id);
  return it == sockets_.end() ? nullptr : it->second.get();
}

bool SocketRegistry::SendFrameTo(SockId id, std::span<const std::uint8_t> data,
                                 bool close_after_send) {
  TSock* socket = FindSock(id);
  if (socket == nullptr) return false;
  socket->SendFrame(data, close_after_send);
  return true;
}

void SocketRegistry::Free(SockId id) {
  const auto it = sockets_.find(id);
  if (it == sockets_.end()) return;
  std::unique_ptr<TSock> socket = std::move(it->second);
  sockets_.erase(it);
  socket->Close();
  freed_.push_back(std::move(socket));
  // Only the first Free since the last sweep posts one; later frees join the same batch.
  if (sweep_posted_) return;
  sweep_posted_ = true;
  reactor_.Post([weak = weak_token_] {
    if (const auto token = weak.lock()) token->registry->Sweep();
  });
}

void SocketRegistry::PostTo(SockId id, std::function<void(TSock& socket)> task) {
  reactor_.Post([weak = weak_token_, id, task = std::move(task)] {
    const auto token = weak.lock();
    if (!token) return;
    if (TSock* socket = token->registry->FindSock(id)) task(*socket);
  });
}

void SocketRegistry::Log(std::string_view line) const {
  if (log_) log_(line);
}

SockId SocketRegistry::TakeId() {
  do {
    // The counter is incremented before use, so the first id is last_id + 1. With last_id
    // 0xFFFFFFFF it wraps to 0, which is skipped, giving 1.
    ++last_id_;
  } while (last_id_ == 0 || sockets_.contains(last_id_));
  return last_id_;
}

void SocketRegistry::Sweep() {
  // The flag is cleared and freed_ emptied before the batch is destroyed, so a Free made meanwhile
  // starts a new batch and posts a new sweep.
  sweep_posted_ = false;
  std::vector<std::unique_ptr<TSock>> batch = std::move(freed_);
  freed_.clear();
  batch.clear();
}

}  // namespace kx::net

/*
 * Runs queued tasks on a fixed set of worker threads while a watchdog thread bounds how long
 * client connections on the pool's port stay open. Each enqueue scans the process's open
 * descriptors for connected sockets on that port not yet watched. It gives them a request deadline
 * and ties them to the new task. While a handler runs inside a HandlerScope on that thread, the
 * deadline becomes the handler budget, and afterwards the request deadline again. The watchdog
 * shuts down any socket past its deadline, and mutex_ guards all shared state.
 */
#include "mediation_server/guarded_worker_pool.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>

namespace kx::mediation_server {
namespace {

using Clock = std::chrono::steady_clock;

// Returns -1 for non-IP sockets or when getsockname fails, so such sockets never match the pool's
// port.
int LocalPort(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

bool IsConnected(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  // A listening socket has no peer, so this excludes it.
  return getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
}

std::uint64_t SocketInode(int fd) {
  struct stat status {};
  // Zero marks a descriptor that is not a socket, and FindNewConnections skips those.
  if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return 0;
  return status.st_ino;
}

// Moves the deadline of the connection the worker thread serves: true as a handler starts,
// false as it ends.
thread_local std::function<void(bool)>* current_handler_hook = nullptr;

}  // namespace

GuardedWorkerPool::GuardedWorkerPool(Limits limits, int port) : limits_(limits), port_(port) {
  for (std::size_t i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { Work(); });
  watchdog_ = std::thread([this] { WatchDeadlines(); });
}

GuardedWorkerPool::~GuardedWorkerPool() { shutdown(); }

std::vector<GuardedWorkerPool::SocketId> GuardedWorkerPool::FindNewConnections() const {
  std::vector<SocketId> found;
  // Descriptors are listed through the Linux /proc filesystem; if it cannot be opened, nothing new
  // is watched.
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return found;
  const int own = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Non-numeric entries such as "." and "..", and the directory's own descriptor, are skipped.
    if (end == entry->d_name || *end != '\0' || fd == own) continue;
    const SocketId id{static_cast<int>(fd), SocketInode(static_cast<int>(fd))};
    if (id.inode == 0 || watched_.count(id) != 0) continue;
    if (LocalPort(id.fd) == port_ && IsConnected(id.fd)) found.push_back(id);
  }
  closedir(dir);
  return found;
}

void GuardedWorkerPool::enqueue(std::function<void()> fn) {
  const std::lock_guard lock(mutex_);
  // Once shutdown has begun, new tasks are dropped without running.
  if (stopping_) return;
  const std::vector<SocketId> connections = FindNewConnections();
  for (const SocketId& id : connections) {
    // Only sockets first seen by this call have their deadlines moved and their watch removed by
    // this task.
    watched_[id] = {Clock::now() + limits_.request_deadline, false};
  }
  queue_.push_back([this, connections, fn = std::move(fn)] {
    std::function<void(bool)> hook = [this, &connections](bool handler_runs) {
      for (const SocketId& id : connections) {
        SetDeadline(id, handler_runs ? limits_.handler_budget : limits_.request_deadline);
      }
    };
    // The thread-local pointer lets a HandlerScope created inside fn on this thread reach this
    // task's sockets.
    current_handler_hook = &hook;
    fn();
    current_handler_hook = nullptr;
    // The library closed the socket; its descriptor may already belong to a new connection,
    // which the inode tells apart.
    const std::lock_guard done(mutex_);
    for (const SocketId& id : connections) watched_.erase(id);
  });
  work_ready_.notify_one();
}

void GuardedWorkerPool::SetDeadline(const SocketId& id, std::chrono::milliseconds from_now) {
  const std::lock_guard lock(mutex_);
  const auto it = watched_.find(id);
  // A socket already shut keeps its expired deadline and is not revived.
  if (it != watched_.end() && !it->second.shut) it->second.deadline = Clock::now() + from_now;
}

GuardedWorkerPool::HandlerScope::HandlerScope() {
  if (current_handler_hook != nullptr) (*current_handler_hook)(true);
}

GuardedWorkerPool::HandlerScope::~HandlerScope() {
  if (current_handler_hook != nullptr) (*current_handler_hook)(false);
}

void GuardedWorkerPool::shutdown() {
  {
    const std::lock_guard lock(mutex_);
    // A repeated call, such as the destructor's after an explicit shutdown, returns at once.
    if (stopping_ && workers_.empty()) return;
    stopping_ = true;
    // Connections still being read must not hold up the end.
    for (auto& [id, watch] : watched_) {
      // Shutting the watched sockets makes reads blocked in workers return, so the joins below can
      // finish.
      if (!watch.shut && SocketInode(id.fd) == id.inode) ::shutdown(id.fd, SHUT_RDWR);
      watch.shut = true;
    }
  }
  work_ready_.notify_all();
  watchdog_wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  if (watchdog_.joinable()) watchdog_.join();
}

void GuardedWorkerPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Workers exit only on an empty queue, so tasks queued before shutdown still run.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

void GuardedWorkerPool::WatchDeadlines() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const auto now = Clock::now();
    for (auto& [id, watch] : watched_) {
      // The inode check makes sure the descriptor still names the watched socket and not a
      // later connection that got the same number.
      if (!watch.shut && watch.deadline <= now && SocketInode(id.fd) == id.inode) {
        ::shutdown(id.fd, SHUT_RDWR);
        watch.shut = true;
      }
    }
    // wait_for releases the lock while waiting, so enqueue and SetDeadline can proceed. Deadlines
    // are enforced within about 100 ms, and shutdown wakes the watchdog at once.
    watchdog_wake_.wait_for(lock, std::chrono::milliseconds(100));
  }
}

}  // namespace kx::mediation_server

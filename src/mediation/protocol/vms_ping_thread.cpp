/*
 * Runs the ping callback on its own thread after each interval until Stop is called. The mutex and
 * condition variable guard only terminated_, while the interval is atomic so a ping can change the
 * next wait.
 */
#include "mediation/protocol/vms_ping_thread.h"

#include <algorithm>
#include <utility>

namespace kx::mediation {

TVMSPingThread::TVMSPingThread(Ping ping, std::int32_t interval_seconds,
                               std::chrono::milliseconds second)
    : ping_(std::move(ping)),
      second_(second),
      interval_(std::max<std::int32_t>(1, interval_seconds)) {
  thread_ = std::thread([this] { Run(); });
}

TVMSPingThread::~TVMSPingThread() { Stop(); }

void TVMSPingThread::SetInterval(std::int32_t seconds) {
  interval_.store(std::max<std::int32_t>(1, seconds));
}

void TVMSPingThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TVMSPingThread::Run() {
  std::unique_lock lock(mutex_);
  while (!terminated_) {
    const auto wait = second_ * static_cast<std::int64_t>(Interval());
    if (wake_.wait_for(lock, wait, [this] { return terminated_; })) break;
    // The lock is released during the ping so Stop can set terminated_ meanwhile; the loop then
    // ends right after that ping.
    lock.unlock();
    ping_(*this);
    lock.lock();
  }
}

}  // namespace kx::mediation

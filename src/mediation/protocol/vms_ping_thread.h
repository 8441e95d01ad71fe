#pragma once
// TVMSPingThread: keeps the mediation server informed while the consultant is signed in. The
// thread waits one interval, runs the ping, and again, until it is stopped.
//
// The interval is in seconds; values below 1 (a server may send 0) count as 1, so the thread
// never spins. The ping may change the interval for the next wait (SetInterval). Stopping wakes
// a waiting thread at once and then waits only for a ping that is running.
//
// Threads: constructed and stopped on the main thread; the ping runs on the thread itself and
// must not stop it. SetInterval and Interval may be called from either thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace kx::mediation {

class TVMSPingThread {
 public:
  using Ping = std::function<void(TVMSPingThread& thread)>;

  // Starts the thread. second is the length of one second of the interval (tests shorten it).
  TVMSPingThread(Ping ping, std::int32_t interval_seconds,
                 std::chrono::milliseconds second = std::chrono::seconds(1));
  // Stops the thread.
  ~TVMSPingThread();
  TVMSPingThread(const TVMSPingThread&) = delete;
  TVMSPingThread& operator=(const TVMSPingThread&) = delete;

  void SetInterval(std::int32_t seconds);
  std::int32_t Interval() const { return interval_.load(); }

  // Ends the loop and waits for the thread. Later calls do nothing.
  void Stop();

 private:
  void Run();

  const Ping ping_;
  const std::chrono::milliseconds second_;
  std::atomic<std::int32_t> interval_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool terminated_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace kx::mediation

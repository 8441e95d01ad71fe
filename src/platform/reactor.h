#pragma once
// The event loop of one thread, on epoll: descriptor watches, timers and callbacks posted from
// other threads. Servers and headless programs call Run(); the GUI program instead hangs Fd() on
// a QSocketNotifier (qt/reactor_qt_bridge.h) and calls RunOnce(0) whenever it turns readable.
//
// Threads. The loop thread is the one that calls RunOnce() or Run(); every member except Post()
// and Stop() must be called on it (or before the loop starts). Other threads reach the loop
// thread only through Post():
//   worker thread:  Post(f)  -> f queued under a mutex, eventfd written
//   loop thread:    epoll_wait wakes -> eventfd drained -> queued callbacks run in order
// The reactor must outlive every thread that may still post to it or stop it.
//
// One RunOnce() dispatches, in this order: the ready descriptors of one epoll_wait (at most 64;
// the rest are reported again by the next call, since watches are level-triggered), then the
// posted callbacks queued when the round began, then the timers due at the clock's "now". Timers
// are checked on every call, whether or not the timer descriptor fired, so a test can move a fake
// clock and call RunOnce(0). The single timerfd is armed relative to the nearest deadline, which
// wakes a blocking wait in time when the clock is the real one.
//
// Callbacks. A callback may add, change or remove any watch or timer, including its own, and
// may post; the callback object is kept alive until it returns. Removing a watch or cancelling a
// timer takes effect at once, also for events and timers already collected for the round being
// dispatched. Callbacks must not throw: an exception leaving a callback ends the program
// (std::terminate), since the loop could not tell which of the remaining work had run. Calling
// RunOnce() or Run() from inside a callback is an error and ends the program the same way.
//
// Ids of watches and timers come from one 64-bit counter, are never 0 and are never reused, so a
// stale id can never remove something else.
//
// System call failures throw std::system_error naming the call; EINTR is retried.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/io_events.h"
#include "platform/unique_fd.h"

namespace kx::platform {

class Reactor {
 public:
  using WatchId = std::uint64_t;
  using TimerId = std::uint64_t;
  using IoCallback = std::function<void(IoEvents fired)>;
  using Callback = std::function<void()>;

  // The clock supplies "now" for timers and must outlive the reactor.
  explicit Reactor(const MonotonicClock& clock);
  Reactor(const Reactor&) = delete;
  Reactor& operator=(const Reactor&) = delete;

  // The epoll descriptor: readable whenever RunOnce(0) has something to do. Owned by the reactor.
  int Fd() const { return epoll_.Get(); }

  // Watches fd for interest (kRead, kWrite, both or kNone; kError and kHangUp always arrive).
  // The reactor does not own fd; remove the watch before closing it, since a descriptor number
  // reused after close would otherwise receive the old watch's removal. One watch per
  // descriptor: watching it again throws std::system_error (EEXIST).
  WatchId Watch(int fd, IoEvents interest, IoCallback callback);

  // Changes what a watch asks for. False when the id is not (or no longer) watched.
  bool Modify(WatchId id, IoEvents interest);

  // Removes a watch. False when the id is not (or no longer) watched. A descriptor already closed
  // is tolerated.
  bool Unwatch(WatchId id);

  // Runs callback once, delay from now (0 means on the next dispatch). Throws
  // std::invalid_argument for a negative delay.
  TimerId StartOneShot(std::chrono::milliseconds delay, Callback callback);

  // Runs callback every interval (at least 1 ms), first one interval from now. The deadlines keep
  // their phase; when the loop falls behind by several intervals the timer fires once and the
  // missed runs are dropped. Throws std::invalid_argument for an interval under 1 ms.
  TimerId StartRepeating(std::chrono::milliseconds interval, Callback callback);

  // Stops a timer. False when it is unknown, already fired (one-shot) or already cancelled.
  bool CancelTimer(TimerId id);

  // Any thread. Queues callback to run on the loop thread. Everything posted arrives, in the
  // order of posting for each posting thread. Callbacks posted while posted callbacks are running
  // run in the next round, so a callback that posts itself cannot starve the loop.
  void Post(Callback callback);

  // Waits up to timeout_ms (0: do not wait; -1: no limit) for something to do, then dispatches
  // what is ready (see above).
  void RunOnce(int timeout_ms);

  // True while a callback runs: code that would wait for the user (a modal dialog) checks it,
  // since neither blocking nor re-entering the loop is allowed there.
  bool Dispatching() const { return dispatching_; }

  // Dispatches until Stop(). A Stop() made while Run() is not running makes the next Run() return
  // at once, so a stop requested just before the loop starts is not lost.
  void Run();

  // Any thread. Makes Run() return after the current round; wakes a waiting loop.
  void Stop();

 private:
  struct WatchEntry {
    int fd;
    IoEvents interest;
    std::shared_ptr<IoCallback> callback;
  };
  struct TimerEntry {
    std::int64_t deadline_ms;
    std::int64_t interval_ms;  // 0 for a one-shot timer
    std::shared_ptr<Callback> callback;
  };

  TimerId StartTimer(std::int64_t delay_ms, std::int64_t interval_ms, Callback callback);
  void DispatchEvent(std::uint64_t key, std::uint32_t epoll_events);
  void RunPosted();
  void RunDueTimers();
  void ArmTimerFd();
  void DrainWakeFd();
  void Wake();

  const MonotonicClock& clock_;
  UniqueFd epoll_;
  UniqueFd wake_fd_;   // eventfd written by Post() and Stop()
  UniqueFd timer_fd_;  // timerfd armed to the nearest deadline

  std::uint64_t next_id_;
  std::unordered_map<WatchId, WatchEntry> watches_;
  std::unordered_map<TimerId, TimerEntry> timers_;
  std::set<std::pair<std::int64_t, TimerId>> deadlines_;  // (deadline, id): ties by creation
  std::vector<TimerId> due_;                              // scratch for one timer pass
  bool dispatching_ = false;

  std::mutex post_mutex_;
  std::vector<Callback> posted_;  // guarded by post_mutex_
  std::atomic<bool> stop_requested_{false};
};

}  // namespace kx::platform

#include "platform/reactor.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kx::platform {
namespace {

// epoll keys of the reactor's own descriptors; ids handed out start above them.
constexpr std::uint64_t kWakeKey = 0;
constexpr std::uint64_t kTimerKey = 1;
constexpr std::uint64_t kFirstId = 2;

constexpr int kMaxEvents = 64;

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::system_category(), what);
}

std::uint32_t ToEpoll(IoEvents interest) {
  std::uint32_t events = 0;
  if (Has(interest, IoEvents::kRead)) events |= EPOLLIN;
  if (Has(interest, IoEvents::kWrite)) events |= EPOLLOUT;
  return events;
}

IoEvents FromEpoll(std::uint32_t events) {
  IoEvents fired = IoEvents::kNone;
  if (events & EPOLLIN) fired = fired | IoEvents::kRead;
  if (events & EPOLLOUT) fired = fired | IoEvents::kWrite;
  if (events & EPOLLERR) fired = fired | IoEvents::kError;
  if (events & EPOLLHUP) fired = fired | IoEvents::kHangUp;
  return fired;
}

// Callbacks run through these so that an exception leaving one ends the program (see header).
void Call(const Reactor::Callback& callback) noexcept { callback(); }
void Call(const Reactor::IoCallback& callback, IoEvents fired) noexcept { callback(fired); }

// Marks the dispatching part of RunOnce, also when a system call in it throws.
class DispatchingScope {
 public:
  explicit DispatchingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~DispatchingScope() { flag_ = false; }
  DispatchingScope(const DispatchingScope&) = delete;
  DispatchingScope& operator=(const DispatchingScope&) = delete;

 private:
  bool& flag_;
};

void AddToEpoll(int epoll_fd, int fd, std::uint32_t events, std::uint64_t key) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = key;
  if (epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &event) != 0) {
    ThrowErrno("epoll_ctl(EPOLL_CTL_ADD) for fd " + std::to_string(fd));
  }
}

}  // namespace

Reactor::Reactor(const MonotonicClock& clock)
    : clock_(clock),
      epoll_(epoll_create1(EPOLL_CLOEXEC)),
      wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      timer_fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
      next_id_(kFirstId) {
  if (!epoll_.Valid()) ThrowErrno("epoll_create1");
  if (!wake_fd_.Valid()) ThrowErrno("eventfd");
  if (!timer_fd_.Valid()) ThrowErrno("timerfd_create");
  AddToEpoll(epoll_.Get(), wake_fd_.Get(), EPOLLIN, kWakeKey);
  AddToEpoll(epoll_.Get(), timer_fd_.Get(), EPOLLIN, kTimerKey);
}

Reactor::WatchId Reactor::Watch(int fd, IoEvents interest, IoCallback callback) {
  const WatchId id = next_id_++;
  AddToEpoll(epoll_.Get(), fd, ToEpoll(interest), id);
  watches_.emplace(id, WatchEntry{fd, interest, std::make_shared<IoCallback>(std::move(callback))});
  return id;
}

bool Reactor::Modify(WatchId id, IoEvents interest) {
  const auto it = watches_.find(id);
  if (it == watches_.end()) return false;
  epoll_event event{};
  event.events = ToEpoll(interest);
  event.data.u64 = id;
  if (epoll_ctl(epoll_.Get(), EPOLL_CTL_MOD, it->second.fd, &event) != 0) {
    ThrowErrno("epoll_ctl(EPOLL_CTL_MOD) for fd " + std::to_string(it->second.fd));
  }
  it->second.interest = interest;
  return true;
}

bool Reactor::Unwatch(WatchId id) {
  const auto it = watches_.find(id);
  if (it == watches_.end()) return false;
  // A closed descriptor has already left the epoll set (EBADF, or ENOENT once its number is
  // reused by a descriptor that is not watched).
  if (epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, it->second.fd, nullptr) != 0 && errno != EBADF &&
      errno != ENOENT) {
    ThrowErrno("epoll_ctl(EPOLL_CTL_DEL) for fd " + std::to_string(it->second.fd));
  }
  watches_.erase(it);
  return true;
}

Reactor::TimerId Reactor::StartOneShot(std::chrono::milliseconds delay, Callback callback) {
  if (delay.count() < 0) throw std::invalid_argument("timer delay must not be negative");
  return StartTimer(delay.count(), 0, std::move(callback));
}

Reactor::TimerId Reactor::StartRepeating(std::chrono::milliseconds interval, Callback callback) {
  if (interval.count() < 1) throw std::invalid_argument("timer interval must be at least 1 ms");
  return StartTimer(interval.count(), interval.count(), std::move(callback));
}

Reactor::TimerId Reactor::StartTimer(std::int64_t delay_ms, std::int64_t interval_ms,
                                     Callback callback) {
  const TimerId id = next_id_++;
  const std::int64_t deadline = clock_.MonotonicMs() + delay_ms;
  timers_.emplace(
      id, TimerEntry{deadline, interval_ms, std::make_shared<Callback>(std::move(callback))});
  deadlines_.emplace(deadline, id);
  // A new nearest deadline needs the timerfd now: the loop may be idle in another event loop.
  if (deadlines_.begin()->second == id) ArmTimerFd();
  return id;
}

bool Reactor::CancelTimer(TimerId id) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  // The timerfd may stay armed for this deadline; the early wake-up re-arms it.
  deadlines_.erase({it->second.deadline_ms, id});
  timers_.erase(it);
  return true;
}

void Reactor::Post(Callback callback) {
  bool was_empty = false;
  {
    const std::lock_guard lock(post_mutex_);
    was_empty = posted_.empty();
    posted_.push_back(std::move(callback));
  }
  // A non-empty queue has already woken the loop, and the loop drains the eventfd before it
  // takes the queue, so only the first post into an empty queue needs to wake it.
  if (was_empty) Wake();
}

void Reactor::RunOnce(int timeout_ms) {
  if (dispatching_) throw std::logic_error("Reactor::RunOnce called from inside a callback");
  std::array<epoll_event, kMaxEvents> events{};
  int count = 0;
  while ((count = epoll_wait(epoll_.Get(), events.data(), kMaxEvents, timeout_ms)) < 0) {
    if (errno != EINTR) ThrowErrno("epoll_wait");
  }
  {
    const DispatchingScope scope(dispatching_);
    for (int i = 0; i < count; ++i) DispatchEvent(events[i].data.u64, events[i].events);
    RunPosted();
    RunDueTimers();
  }
  ArmTimerFd();
}

void Reactor::Run() {
  while (!stop_requested_.exchange(false)) RunOnce(-1);
}

void Reactor::Stop() {
  stop_requested_ = true;
  Wake();
}

void Reactor::DispatchEvent(std::uint64_t key, std::uint32_t epoll_events) {
  if (key == kWakeKey) {
    DrainWakeFd();
    return;
  }
  // Nothing to read from the timerfd: re-arming it at the end of the round resets its count.
  if (key == kTimerKey) return;
  const auto it = watches_.find(key);
  if (it == watches_.end()) return;  // removed by an earlier callback of this round
  const IoEvents fired =
      FromEpoll(epoll_events) & (it->second.interest | IoEvents::kError | IoEvents::kHangUp);
  if (fired == IoEvents::kNone) return;  // interest changed by an earlier callback
  const std::shared_ptr<IoCallback> callback = it->second.callback;  // survives an Unwatch
  Call(*callback, fired);
}

void Reactor::RunPosted() {
  std::vector<Callback> batch;
  {
    const std::lock_guard lock(post_mutex_);
    batch.swap(posted_);
  }
  for (const Callback& callback : batch) Call(callback);
}

void Reactor::RunDueTimers() {
  const std::int64_t now = clock_.MonotonicMs();
  due_.clear();
  for (auto it = deadlines_.begin(); it != deadlines_.end() && it->first <= now; ++it) {
    due_.push_back(it->second);
  }
  // Each timer fires at most once per pass: a repeating timer re-armed below gets a deadline
  // after now, and timers started by these callbacks are not in due_.
  for (const TimerId id : due_) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // cancelled by an earlier callback of this pass
    TimerEntry& timer = it->second;
    const std::shared_ptr<Callback> callback = timer.callback;  // survives a CancelTimer
    deadlines_.erase({timer.deadline_ms, id});
    if (timer.interval_ms > 0) {
      timer.deadline_ms += timer.interval_ms * ((now - timer.deadline_ms) / timer.interval_ms + 1);
      deadlines_.emplace(timer.deadline_ms, id);
    } else {
      timers_.erase(it);
    }
    Call(*callback);
  }
}

void Reactor::ArmTimerFd() {
  itimerspec arming{};  // all zero disarms
  if (!deadlines_.empty()) {
    const std::int64_t wait_ms =
        std::max<std::int64_t>(deadlines_.begin()->first - clock_.MonotonicMs(), 0);
    arming.it_value.tv_sec = static_cast<time_t>(wait_ms / 1000);
    // A zero value would disarm; a due timer needs an immediate wake-up instead.
    arming.it_value.tv_nsec = wait_ms > 0 ? static_cast<long>(wait_ms % 1000) * 1'000'000 : 1;
  }
  if (timerfd_settime(timer_fd_.Get(), 0, &arming, nullptr) != 0) ThrowErrno("timerfd_settime");
}

void Reactor::DrainWakeFd() {
  std::uint64_t count = 0;
  while (read(wake_fd_.Get(), &count, sizeof count) < 0) {
    if (errno == EAGAIN) return;  // already drained: a wake-up that found the queue taken
    if (errno != EINTR) ThrowErrno("reading the reactor's eventfd");
  }
}

void Reactor::Wake() {
  const std::uint64_t one = 1;
  while (write(wake_fd_.Get(), &one, sizeof one) < 0) {
    if (errno == EAGAIN) return;  // the counter is full, so the loop is awake anyway
    if (errno != EINTR) ThrowErrno("writing the reactor's eventfd");
  }
}

}  // namespace kx::platform

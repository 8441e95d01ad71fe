/*
 * Tests Reactor, an epoll loop with timers, posts from any thread and descriptor watches, whose
 * own descriptor Fd turns readable when a round has work, so an outer loop can poll it. Most tests
 * run it on a FakeClock by moving time and calling RunOnce(0), which handles what is due without
 * waiting. The checks cover firing order, cancelling and unwatching from inside callbacks, stale
 * ids and error reports. They also check that Fd is left unreadable after a round, so an outer
 * loop does not spin. Run and Stop are tested on the real clock with a watchdog timer.
 */
#include "platform/reactor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <numeric>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/system_clock.h"
#include "platform/testing/fake_clock.h"

namespace kx::platform {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A poll with a generous limit: the events waited for arrive within a few milliseconds.
bool ReadableWithin(int fd, int timeout_ms) {
  // poll returns 1 when the single descriptor is ready, 0 on timeout and -1 on error, so only
  // readiness counts as true.
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, timeout_ms) == 1;
}

// An eventfd created with counter 1 is readable at once and stays so, since nothing here reads it.
UniqueFd ReadyEventFd() { return UniqueFd(eventfd(1, EFD_NONBLOCK | EFD_CLOEXEC)); }

struct Pipe {
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
      throw std::system_error(errno, std::system_category(), "pipe2");
    }
    read_end = UniqueFd(fds[0]);
    write_end = UniqueFd(fds[1]);
  }
  UniqueFd read_end;
  UniqueFd write_end;
};

// Timers run on a fake clock: the test moves time and calls RunOnce(0).
class ReactorTest : public ::testing::Test {
 protected:
  // Moving the fake clock first makes the timers due; RunOnce(0) then runs them without waiting.
  void AdvanceAndRun(std::chrono::milliseconds delta) {
    clock_.Advance(delta);
    reactor_.RunOnce(0);
  }

  kx::testing::FakeClock clock_;
  Reactor reactor_{clock_};
};

// --- timers ---

TEST_F(ReactorTest, TimersFireInDeadlineOrderWithTiesInCreationOrder) {
  std::vector<std::string> fired;
  // b and d share a 10 ms delay, so their creation order decides that b fires before d.
  for (const auto& [name, delay] : {std::pair{"a", 30ms}, {"b", 10ms}, {"c", 20ms}, {"d", 10ms}}) {
    reactor_.StartOneShot(delay, [&fired, name = std::string(name)] { fired.push_back(name); });
  }
  AdvanceAndRun(9ms);
  EXPECT_TRUE(fired.empty());
  // The clock goes from 9 to 30 ms, so all four deadlines pass in one round and fire in deadline
  // order.
  AdvanceAndRun(21ms);
  EXPECT_THAT(fired, ElementsAre("b", "d", "c", "a"));
  AdvanceAndRun(100ms);
  EXPECT_EQ(fired.size(), 4u) << "a one-shot timer fired twice";
}

TEST_F(ReactorTest, CallbackCancelsAnotherTimerDueInTheSamePass) {
  std::vector<std::string> fired;
  Reactor::TimerId second = 0;
  reactor_.StartOneShot(10ms, [&] {
    fired.push_back("first");
    // This returns true because the second timer, due in the same round, has not run yet; it then
    // never fires, and cancelling it again returns false.
    EXPECT_TRUE(reactor_.CancelTimer(second));
  });
  second = reactor_.StartOneShot(10ms, [&] { fired.push_back("second"); });
  AdvanceAndRun(10ms);
  AdvanceAndRun(10ms);
  EXPECT_THAT(fired, ElementsAre("first"));
  EXPECT_FALSE(reactor_.CancelTimer(second));
}

TEST_F(ReactorTest, RepeatingTimerFiresOncePerPassAndKeepsItsPhase) {
  int runs = 0;
  reactor_.StartRepeating(10ms, [&] { ++runs; });
  struct Step {
    std::chrono::milliseconds advance;
    int runs_after;
  };
  // Clock after each step: 9, 10, 45 (ticks 20, 30 and 40 collapse into one), 49, 50.
  for (const Step& step : {Step{9ms, 0}, {1ms, 1}, {35ms, 2}, {4ms, 2}, {1ms, 3}}) {
    // Missed ticks run once, and the schedule stays on multiples of 10 ms rather than restarting
    // from 45, so 49 gives nothing and 50 gives the third run.
    AdvanceAndRun(step.advance);
    EXPECT_EQ(runs, step.runs_after) << "at " << clock_.MonotonicMs() << " ms";
  }
}

TEST_F(ReactorTest, RepeatingTimerCancelsItselfWhileItsCallbackRuns) {
  int runs = 0;
  Reactor::TimerId id = 0;
  // A capture on the heap: ASan reports it if the callback is destroyed while running.
  const std::string capture(64, 'x');
  // id is captured by reference, so the callback sees the value assigned once StartRepeating
  // returns.
  id = reactor_.StartRepeating(5ms, [&, capture] {
    EXPECT_TRUE(reactor_.CancelTimer(id));
    EXPECT_EQ(capture, std::string(64, 'x'));
    ++runs;
  });
  AdvanceAndRun(5ms);
  AdvanceAndRun(5ms);
  EXPECT_EQ(runs, 1);
}

TEST_F(ReactorTest, RejectsNegativeDelayAndIntervalUnderOneMillisecond) {
  EXPECT_THROW(reactor_.StartOneShot(-1ms, [] {}), std::invalid_argument);
  EXPECT_THROW(reactor_.StartRepeating(0ms, [] {}), std::invalid_argument);
}

TEST_F(ReactorTest, TimerFdMakesTheEpollFdReadableAtTheNearestDeadline) {
  bool fired = false;
  // The distant 60 s timer makes the test show that the timerfd is armed for the nearest deadline,
  // not for whichever timer was started last.
  reactor_.StartOneShot(60'000ms, [] {});
  reactor_.StartOneShot(2ms, [&] { fired = true; });
  clock_.Advance(2ms);
  ASSERT_TRUE(ReadableWithin(reactor_.Fd(), 5000));
  reactor_.RunOnce(0);
  EXPECT_TRUE(fired);
  EXPECT_FALSE(ReadableWithin(reactor_.Fd(), 0)) << "timerfd left readable: a busy loop in Qt";
}

// --- posts ---

TEST_F(ReactorTest, PostsFromSeveralThreadsAllArriveInOrderPerThread) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  std::vector<std::vector<int>> received(kThreads);
  // A plain int is enough because posted callbacks run only inside RunOnce, on this thread.
  int total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        reactor_.Post([&, t, i] {
          received[t].push_back(i);
          ++total;
        });
      }
    });
  }
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (total < kThreads * kPerThread && std::chrono::steady_clock::now() < give_up) {
    reactor_.RunOnce(100);
  }
  for (std::thread& thread : threads) thread.join();

  std::vector<int> in_order(kPerThread);
  std::iota(in_order.begin(), in_order.end(), 0);
  // The order across threads is not fixed, but each thread's posts must arrive in the order that
  // thread made them.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(received[t], in_order) << "thread " << t;
}

TEST_F(ReactorTest, PostFromAnotherThreadWakesTheEpollFd) {
  bool ran = false;
  std::thread([&] { reactor_.Post([&] { ran = true; }); }).join();
  ASSERT_TRUE(ReadableWithin(reactor_.Fd(), 5000));
  reactor_.RunOnce(0);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ReadableWithin(reactor_.Fd(), 0)) << "eventfd left readable: a busy loop in Qt";
}

TEST_F(ReactorTest, PostMadeByAPostedCallbackRunsInTheNextRound) {
  std::vector<std::string> ran;
  reactor_.Post([&] {
    ran.push_back("outer");
    reactor_.Post([&] { ran.push_back("inner"); });
  });
  reactor_.RunOnce(0);
  EXPECT_THAT(ran, ElementsAre("outer"));
  // The inner post must make Fd readable again, or an outer loop waiting on Fd would never run it.
  EXPECT_TRUE(ReadableWithin(reactor_.Fd(), 0)) << "the inner post did not wake the loop";
  reactor_.RunOnce(0);
  EXPECT_THAT(ran, ElementsAre("outer", "inner"));
}

// --- watches ---

TEST_F(ReactorTest, ReportsWriteReadAndHangUpOnAPipe) {
  Pipe pipe;
  std::vector<IoEvents> read_side;
  std::vector<IoEvents> write_side;
  reactor_.Watch(pipe.read_end.Get(), IoEvents::kRead, [&](IoEvents e) { read_side.push_back(e); });
  const auto writer = reactor_.Watch(pipe.write_end.Get(), IoEvents::kWrite,
                                     [&](IoEvents e) { write_side.push_back(e); });
  // An empty pipe's write end is writable at once, while the read end has nothing yet.
  reactor_.RunOnce(0);
  EXPECT_THAT(write_side, ElementsAre(IoEvents::kWrite)) << "an empty pipe has room";
  EXPECT_TRUE(read_side.empty());

  ASSERT_TRUE(reactor_.Unwatch(writer));
  ASSERT_EQ(write(pipe.write_end.Get(), "x", 1), 1);
  reactor_.RunOnce(0);
  EXPECT_THAT(read_side, ElementsAre(IoEvents::kRead));

  // Closing the write end gives the reader a hang-up, and the unread byte keeps it readable, hence
  // kRead together with kHangUp.
  pipe.write_end.Reset();
  reactor_.RunOnce(0);
  EXPECT_THAT(read_side, ElementsAre(IoEvents::kRead, IoEvents::kRead | IoEvents::kHangUp));
}

TEST_F(ReactorTest, ModifyChangesWhatAWatchReports) {
  Pipe pipe;
  int writable = 0;
  // kNone registers the descriptor without asking for events, so nothing is reported until Modify
  // adds kWrite.
  const auto id = reactor_.Watch(pipe.write_end.Get(), IoEvents::kNone, [&](IoEvents e) {
    if (Has(e, IoEvents::kWrite)) ++writable;
  });
  reactor_.RunOnce(0);
  EXPECT_EQ(writable, 0);
  ASSERT_TRUE(reactor_.Modify(id, IoEvents::kWrite));
  reactor_.RunOnce(0);
  EXPECT_EQ(writable, 1);
  ASSERT_TRUE(reactor_.Modify(id, IoEvents::kRead));
  reactor_.RunOnce(0);
  EXPECT_EQ(writable, 1);
}

TEST_F(ReactorTest, WatchRemovedInsideItsOwnCallbackIsSafe) {
  const UniqueFd ready = ReadyEventFd();
  int calls = 0;
  Reactor::WatchId id = 0;
  const std::string capture(64, 'x');  // ASan reports it if the callback dies while running
  id = reactor_.Watch(ready.Get(), IoEvents::kRead, [&, capture](IoEvents) {
    EXPECT_TRUE(reactor_.Unwatch(id));
    EXPECT_EQ(capture, std::string(64, 'x'));
    ++calls;
  });
  reactor_.RunOnce(0);
  reactor_.RunOnce(0);
  EXPECT_EQ(calls, 1);
}

TEST_F(ReactorTest, EventOfAWatchRemovedOrMutedEarlierInTheSameRoundIsSkipped) {
  using Silence = void (*)(Reactor&, Reactor::WatchId);
  const std::pair<const char*, Silence> actions[] = {
      {"Unwatch", [](Reactor& r, Reactor::WatchId id) { r.Unwatch(id); }},
      {"Modify to kNone", [](Reactor& r, Reactor::WatchId id) { r.Modify(id, IoEvents::kNone); }},
  };
  for (const auto& [name, silence] : actions) {
    // Both descriptors are ready in one epoll_wait; whichever callback runs first silences the
    // other, whose event is already collected for this round.
    const UniqueFd a = ReadyEventFd();
    const UniqueFd b = ReadyEventFd();
    int calls = 0;
    Reactor::WatchId id_a = 0;
    Reactor::WatchId id_b = 0;
    id_a = reactor_.Watch(a.Get(), IoEvents::kRead, [&, silence = silence](IoEvents) {
      ++calls;
      silence(reactor_, id_b);
    });
    id_b = reactor_.Watch(b.Get(), IoEvents::kRead, [&, silence = silence](IoEvents) {
      ++calls;
      silence(reactor_, id_a);
    });
    reactor_.RunOnce(0);
    // Only one callback runs: the other event, already collected by epoll_wait, is dropped once
    // its watch is removed or set to kNone.
    EXPECT_EQ(calls, 1) << name;
    // Both watches go before the eventfds close at the end of the iteration, so the next iteration
    // starts with none.
    reactor_.Unwatch(id_a);
    reactor_.Unwatch(id_b);
  }
}

TEST_F(ReactorTest, StaleIdLeavesANewerWatchOfTheSameFdAlone) {
  Pipe pipe;
  int calls = 0;
  const auto old_id = reactor_.Watch(pipe.write_end.Get(), IoEvents::kWrite, [](IoEvents) {});
  ASSERT_TRUE(reactor_.Unwatch(old_id));
  const auto new_id =
      reactor_.Watch(pipe.write_end.Get(), IoEvents::kWrite, [&](IoEvents) { ++calls; });
  // The new watch of the same descriptor gets a fresh id, so the old id no longer matches
  // anything.
  EXPECT_NE(new_id, old_id);
  EXPECT_FALSE(reactor_.Unwatch(old_id));
  EXPECT_FALSE(reactor_.Modify(old_id, IoEvents::kNone));
  reactor_.RunOnce(0);
  EXPECT_EQ(calls, 1);
}

TEST_F(ReactorTest, WatchFailuresThrowSystemErrorNamingTheCall) {
  Pipe pipe;
  reactor_.Watch(pipe.read_end.Get(), IoEvents::kRead, [](IoEvents) {});
  // epoll_ctl refuses /dev/null with EPERM because the file does not support readiness polling.
  const UniqueFd dev_null(open("/dev/null", O_RDONLY | O_CLOEXEC));
  struct Case {
    const char* what;
    int fd;
    std::errc error;
  };
  for (const Case& c :
       {Case{"closed descriptor", -1, std::errc::bad_file_descriptor},
        {"descriptor watched twice", pipe.read_end.Get(), std::errc::file_exists},
        {"file without readiness", dev_null.Get(), std::errc::operation_not_permitted}}) {
    try {
      reactor_.Watch(c.fd, IoEvents::kRead, [](IoEvents) {});
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const std::system_error& e) {
      EXPECT_TRUE(e.code() == c.error) << c.what << ": " << e.what();
      EXPECT_THAT(e.what(), HasSubstr("epoll_ctl")) << c.what;
    }
  }
}

// --- Run and Stop, on the real clock with a watchdog so that a lost wake-up fails instead of
// hanging ---

class ReactorRunTest : public ::testing::Test {
 protected:
  // If a Stop is lost, this 10 s timer ends Run and sets watchdog_fired_, so the test fails
  // instead of hanging.
  void SetUp() override {
    reactor_.StartOneShot(10s, [this] {
      watchdog_fired_ = true;
      reactor_.Stop();
    });
  }

  SystemClock clock_;
  Reactor reactor_{clock_};
  bool watchdog_fired_ = false;
};

TEST_F(ReactorRunTest, StopFromAnotherThreadEndsRun) {
  std::promise<void> running;
  std::future<void> running_seen = running.get_future();
  // The post runs only once Run is looping, so the other thread's Stop arrives while Run is
  // active.
  reactor_.Post([&] { running.set_value(); });
  std::thread stopper([&] {
    running_seen.wait();
    reactor_.Stop();
  });
  reactor_.Run();
  stopper.join();
  EXPECT_FALSE(watchdog_fired_);
}

TEST_F(ReactorRunTest, StopBeforeRunIsNotLost) {
  // A Stop made before Run must be kept, so Run returns at once instead of waiting for the
  // watchdog.
  reactor_.Stop();
  reactor_.Run();
  EXPECT_FALSE(watchdog_fired_);
}

}  // namespace
}  // namespace kx::platform

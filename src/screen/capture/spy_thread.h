#pragma once
// tSpyThread: the capture thread of the shower. It waits for "go", runs one cycle, then resets
// "go" and sets "idle". The owner clears "idle" and sets "go" in one step through Go(), and may
// touch the data the cycle works on only while IsIdle() holds; the events order the two threads'
// accesses.
//
// The thread starts in the constructor (idle) and is stopped and joined by the destructor, which
// waits for a running cycle to end.

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "screen/capture/manual_reset_event.h"

namespace kx::screen {

class tSpyThread {
 public:
  // `cycle` runs on the new thread once per Go().
  explicit tSpyThread(std::function<void()> cycle);
  ~tSpyThread();
  tSpyThread(const tSpyThread&) = delete;
  tSpyThread& operator=(const tSpyThread&) = delete;

  // Requests one cycle. Call only while idle.
  void Go();
  bool IsIdle() const { return idle_.IsSet(); }
  // True when the thread is idle within `limit`.
  bool WaitIdle(std::chrono::milliseconds limit) { return idle_.Wait(limit); }

 private:
  void Loop();

  std::function<void()> cycle_;
  ManualResetEvent idle_{true};
  ManualResetEvent go_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace kx::screen

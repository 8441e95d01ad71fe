#include "screen/capture/spy_thread.h"

namespace kx::screen {
namespace {

// How long the thread waits for "go" before it looks at the stop flag again.
constexpr std::chrono::milliseconds kGoWait{500};

}  // namespace

tSpyThread::tSpyThread(std::function<void()> cycle) : cycle_(std::move(cycle)) {
  thread_ = std::thread([this] { Loop(); });
}

tSpyThread::~tSpyThread() {
  stop_ = true;
  go_.Set();
  thread_.join();
}

void tSpyThread::Go() {
  idle_.Reset();
  go_.Set();
}

void tSpyThread::Loop() {
  while (!stop_) {
    if (!go_.Wait(kGoWait)) continue;
    if (stop_) break;
    cycle_();
    go_.Reset();
    idle_.Set();
    std::this_thread::yield();
  }
  idle_.Set();
}

}  // namespace kx::screen

#include "screen/capture/spy_thread.h"

namespace kx::screen {
namespace {

// How long the thread waits for "go" before it looks at the stop flag again.
constexpr std::chrono::milliseconds kGoWait{500};

}  // namespace

SpyThread::SpyThread(std::function<void()> cycle) : cycle_(std::move(cycle)) {
  thread_ = std::thread([this] { Loop(); });
}

SpyThread::~SpyThread() {
  stop_ = true;
  go_.Set();
  thread_.join();
}

void SpyThread::Go() {
  idle_.Reset();
  go_.Set();
}

void SpyThread::Loop() {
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

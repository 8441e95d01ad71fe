#pragma once
// What most socket tests share: a fake clock driving the reactor's timers, a fake name
// look-up, a registry, the log lines it wrote, and a loop runner that waits on real sockets
// without sleeping (RunOnce blocks in epoll until something happens).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "net/socket_registry.h"
#include "platform/reactor.h"
#include "net/testing/fake_name_lookup.h"
#include "platform/testing/fake_clock.h"

namespace kx::net::test {

class NetFixture : public ::testing::Test {
 protected:
  // Dispatches until done() or until 2000 rounds of at most 20 ms with nothing to do; true
  // when done() became true.
  bool RunUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 2000 && !done(); ++round) reactor_.RunOnce(20);
    return done();
  }

  // Moves the fake clock in steps and dispatches the timers due at each step.
  void AdvanceClock(std::chrono::milliseconds total, std::chrono::milliseconds step) {
    for (auto passed = std::chrono::milliseconds(0); passed < total; passed += step) {
      clock_.Advance(step);
      reactor_.RunOnce(0);
    }
  }

  bool LogHas(std::string_view part) const {
    for (const std::string& line : log_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  testing::FakeClock clock_{1'000'000};
  platform::Reactor reactor_{clock_};
  FakeNameLookup lookup_;
  std::vector<std::string> log_;
  SocketRegistry registry_{reactor_, clock_, lookup_,
                           [this](std::string_view line) { log_.emplace_back(line); }};
};

}  // namespace kx::net::test

#pragma once
// An HttpContext of its own for each test, on the real clock (requests meet real sockets), with
// the time-out and the failover switch as values the test may change.

#include <atomic>
#include <cstdint>

#include "http/http_context.h"
#include "platform/system_clock.h"

namespace kx::http::test {

struct TestContext {
  platform::SystemClock clock;
  std::atomic<std::int32_t> timeout_ms{10000};
  std::atomic<bool> failover_enabled{false};
  HttpContext context{
      clock, {[this] { return timeout_ms.load(); }, [this] { return failover_enabled.load(); }}};
};

}  // namespace kx::http::test

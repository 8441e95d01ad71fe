#pragma once
// LogThrottle: the relay's log sink in front of the real one. Most of what the relay logs is
// caused by whoever reaches its ports, so a flood of bad requests must not become a flood of
// log lines: at most kBurst lines pass at once, and kPerSecond a second after that (a token
// bucket on the given clock). Lines beyond are counted; the next line that passes is preceded
// by "<n> log lines suppressed". Every line is cut to kMaxLineChars.
//
// Thread-safe: the loop thread and the RPC worker both log. The clock must outlive it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

#include "platform/clock.h"

namespace kx::relay {

class LogThrottle {
 public:
  static constexpr std::int64_t kBurst = 100;
  static constexpr std::int64_t kPerSecond = 20;
  static constexpr std::size_t kMaxLineChars = 300;

  using Sink = std::function<void(std::string_view line)>;

  LogThrottle(const platform::MonotonicClock& clock, Sink sink);

  void operator()(std::string_view line);

 private:
  const platform::MonotonicClock& clock_;
  const Sink sink_;
  std::mutex mutex_;
  std::int64_t tokens_milli_ = kBurst * 1000;  // thousandths of a line
  std::int64_t last_ms_;
  std::size_t suppressed_ = 0;
};

}  // namespace kx::relay

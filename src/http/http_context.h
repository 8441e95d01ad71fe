#pragma once
// What every HTTP request of the process shares: the clock for deadlines, the user-agent text,
// the proxy setting, the server failover counter, and the two settings the client reads (the
// time-out "ctot" and the failover switch "stvb"). The program creates one HttpContext at start
// and hands it to everything that makes requests (RPC dispatcher, tunnel worker, ping thread,
// start-up check); tests create their own, so they never share a counter or a setting.
//
// Threads. Every member may be called from any thread. The clock and the setting getters are
// read from whichever thread runs a request, so they must be safe to call from any thread. The
// context must outlive every tWinInetHttp made with it.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "http/proxy_settings.h"
#include "http/server_failover.h"
#include "platform/clock.h"

namespace kx::http {

// The settings the client reads, as getters so a change takes effect on the next request.
struct HttpSettings {
  std::function<std::int32_t()> timeout_ms;  // "ctot": deadline of one request
  std::function<bool()> failover_enabled;    // "stvb": step to alternative server addresses
};

class HttpContext {
 public:
  // The agent text before any non-empty one is given to LoadWinInet.
  static constexpr std::string_view kDefaultUserAgent = "kx-WinInet Client";
  // What LoadWinInet returns when the HTTP library is usable; the program needs at least this.
  static constexpr int kLibraryLevel = 2;
  // The time-out used when no getter is given.
  static constexpr std::int32_t kDefaultTimeoutMs = 10000;

  // clock must outlive the context.
  HttpContext(const platform::MonotonicClock& clock, HttpSettings settings);
  HttpContext(const HttpContext&) = delete;
  HttpContext& operator=(const HttpContext&) = delete;

  // Prepares the HTTP library once per process (libcurl's global set-up) and offers the agent
  // text (the setting "brkn"): the first non-empty text given stays for the life of the context.
  // Returns kLibraryLevel, or 0 when libcurl could not be set up or cannot speak HTTP; the
  // caller then has no HTTP and says so to the user.
  int LoadWinInet(std::string_view agent);

  std::string UserAgent() const;
  std::int32_t TimeoutMs() const;

  const platform::MonotonicClock& Clock() const { return clock_; }
  tProxySettings& ProxySettings() { return proxy_settings_; }
  ServerFailover& Failover() { return failover_; }

 private:
  const platform::MonotonicClock& clock_;
  std::function<std::int32_t()> timeout_ms_;
  tProxySettings proxy_settings_;
  ServerFailover failover_;
  mutable std::mutex agent_mutex_;
  std::string agent_;  // empty until a non-empty one is offered
};

}  // namespace kx::http

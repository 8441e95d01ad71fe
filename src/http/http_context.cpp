/*
 * Holds the HTTP state shared by the whole process; the only member this file changes after
 * construction is the agent text, guarded by agent_mutex_, while the time-out getter is called
 * afresh on every read.
 */
#include "http/http_context.h"

#include <utility>

#include "http/curl_global.h"

namespace kx::http {

HttpContext::HttpContext(const platform::MonotonicClock& clock, HttpSettings settings)
    : clock_(clock),
      timeout_ms_(std::move(settings.timeout_ms)),
      failover_(std::move(settings.failover_enabled)) {}

int HttpContext::LoadWinInet(std::string_view agent) {
  if (!agent.empty()) {
    std::lock_guard lock(agent_mutex_);
    // The first non-empty offer wins; later offers are ignored even when they differ, and an empty
    // offer never fixes a value.
    if (agent_.empty()) agent_ = std::string(agent);
  }
  // The library set-up does not depend on the agent text, so it runs even when the offer is empty.
  return EnsureCurlGlobal() ? kLibraryLevel : 0;
}

std::string HttpContext::UserAgent() const {
  std::lock_guard lock(agent_mutex_);
  return agent_.empty() ? std::string(kDefaultUserAgent) : agent_;
}

std::int32_t HttpContext::TimeoutMs() const {
  // Without a getter the 10000 ms default applies; a getter's value is returned as it is.
  return timeout_ms_ ? timeout_ms_() : kDefaultTimeoutMs;
}

}  // namespace kx::http

/*
 * Rewrites host names from a shared atomic failure counter. Apply reads the counter once per call,
 * and NoteStatus advances it with a compare-and-swap loop.
 */
#include "http/server_failover.h"

#include <algorithm>
#include <utility>

#include "foundation/int_text.h"
#include "http/error_numbers.h"

namespace kx::http {

namespace {
constexpr int kAlternatives = 99;  // counter values 0..98
}

ServerFailover::ServerFailover(std::function<bool()> enabled) : enabled_(std::move(enabled)) {}

bool ServerFailover::Enabled() const { return enabled_ && enabled_(); }

std::string ServerFailover::Apply(std::string_view host) const {
  const int counter = counter_.load();
  if (counter == 0 || host.empty() || IsAddressLiteral(host) || !Enabled()) {
    return std::string(host);
  }
  return "h" + foundation::IntToStr(counter) + "." + std::string(host);
}

void ServerFailover::NoteStatus(int status) {
  if (status != kErrorTimeout && status != kErrorNameNotResolved && status != kErrorCannotConnect) {
    return;
  }
  if (!Enabled()) return;
  int current = counter_.load();
  // When the swap loses a race, current is reloaded and the step is retried, so each counted
  // failure adds exactly one. From 98 the counter wraps to 0, and hosts go unprefixed again.
  while (!counter_.compare_exchange_weak(current, (current + 1) % kAlternatives)) {
  }
}

bool ServerFailover::IsAddressLiteral(std::string_view host) {
  if (host.find(':') != std::string_view::npos) return true;
  return !host.empty() && std::all_of(host.begin(), host.end(),
                                      [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

}  // namespace kx::http

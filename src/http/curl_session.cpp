/*
 * Owns one multi and one easy handle and drives a single transfer by alternating
 * curl_multi_perform with a bounded curl_multi_poll, checking the deadline and the cancel test
 * between rounds.
 */
#include "http/curl_session.h"

#include <algorithm>

namespace kx::http {

namespace {
constexpr std::int64_t kSliceMs = 100;
}

std::unique_ptr<CurlSession> CurlSession::Create() {
  CURLM* multi = curl_multi_init();
  CURL* easy = curl_easy_init();
  // Either allocation may fail alone; the other handle is released before the null return so
  // nothing leaks.
  if (multi == nullptr || easy == nullptr) {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (multi != nullptr) curl_multi_cleanup(multi);
    return nullptr;
  }
  return std::unique_ptr<CurlSession>(new CurlSession(multi, easy));
}

CurlSession::~CurlSession() {
  curl_easy_cleanup(easy_);
  curl_multi_cleanup(multi_);
}

CurlSession::Result CurlSession::Run(std::int64_t deadline_ms,
                                     const platform::MonotonicClock& clock,
                                     const std::function<bool()>& cancel_test) {
  // When the handle cannot be attached, the default Result (kFailed, CURLE_OK) is returned without
  // running anything.
  if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) return {};
  Result result;
  for (;;) {
    int running = 0;
    // A multi failure leaves the result at kFailed; the handle is still removed below.
    if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
    // No running transfer means it ended; its DONE message carries libcurl's result, and without
    // such a message the outcome stays kFailed.
    if (running == 0) {
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
          result = {Outcome::kFinished, message->data.result};
        }
      }
      break;
    }
    const std::int64_t now = clock.MonotonicMs();
    if (now >= deadline_ms) {
      result.outcome = Outcome::kTimedOut;
      break;
    }
    if (cancel_test && !cancel_test()) {
      result.outcome = Outcome::kCancelled;
      break;
    }
    // Sleeps no longer than the time left: 30 ms before the deadline the poll waits 30 ms, not
    // 100.
    const int wait_ms = static_cast<int>(std::min(kSliceMs, deadline_ms - now));
    if (curl_multi_poll(multi_, nullptr, 0, wait_ms, nullptr) != CURLM_OK) break;
  }
  // Removed on every exit after a successful add, so the same easy handle can be added again for
  // the next request.
  curl_multi_remove_handle(multi_, easy_);
  return result;
}

}  // namespace kx::http

#pragma once
// The libcurl handles one tWinInetHttp keeps between requests, and the wait that runs one
// transfer under a deadline and a cancel test. Private to the http module.
//
// The multi handle owns the connection cache, so dropping a CurlSession closes every
// connection it kept; tWinInetHttp does that after a failed request and when a connection
// setting changes. One thread at a time, like its owner.
//
// The wait (Run): libcurl does all the work without blocking (its name look-up runs on its own
// thread); between rounds this thread sleeps in curl_multi_poll for at most 100 ms. After each
// round: when the clock has reached the deadline the transfer stops as timed out; otherwise the
// cancel test, if any, is asked, and false stops it as cancelled. So the cancel test is asked at
// least every 100 ms, and more often while data flows. A stopped transfer is detached from the
// multi handle, which closes its connection.

#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/clock.h"

namespace kx::http {

class CurlSession {
 public:
  enum class Outcome { kFinished, kTimedOut, kCancelled, kFailed };
  struct Result {
    Outcome outcome = Outcome::kFailed;
    CURLcode code = CURLE_OK;  // libcurl's result when kFinished
  };

  // Null when libcurl cannot make the handles (out of memory).
  static std::unique_ptr<CurlSession> Create();
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  // The easy handle to configure before Run; owned by the session.
  CURL* Easy() const { return easy_; }

  // Runs the configured transfer until it finishes, the monotonic clock reaches deadline_ms, or
  // cancel_test (may be empty) returns false.
  Result Run(std::int64_t deadline_ms, const platform::MonotonicClock& clock,
             const std::function<bool()>& cancel_test);

 private:
  CurlSession(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {}

  CURLM* multi_;
  CURL* easy_;
};

}  // namespace kx::http

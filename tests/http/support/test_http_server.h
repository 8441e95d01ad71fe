#pragma once
// An HTTP server on 127.0.0.1 (cpp-httplib on its own thread) with the answers the client tests
// need. Every request to one of the paths below is recorded before it is answered, so a test may
// look at it as soon as its client call returns.
//
// Paths:
//   /echo             200 "echo" (GET, POST; HEAD through the GET route)
//   /empty            204 without a body
//   /status/<n>       status n with the body "status"
//   /auth             200 "welcome" with Basic credentials kServerUser/kServerPassword, else
//                     401 with a Basic challenge
//   /bytes/<n>        200 with n bytes and a Content-Length
//   /chunked/<n>      200 with n bytes sent chunked (no length known in advance)
//   /text             200 with the Windows-1252 bytes "Gr\xFC\xDF", a zero byte and "tail"
//   /redirect         302 to /echo
//   /redirect-away    302 to /echo of this server under the name "localhost"

#include <httplib.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kx::http::test {

inline constexpr std::string_view kServerUser = "srvuser";
inline constexpr std::string_view kServerPassword = "srv-secret";

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::string body;
  httplib::Headers headers;

  std::string Header(const std::string& name) const;
};

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();

  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(std::string_view path) const;

  std::vector<RecordedRequest> Requests() const;
  // The last request; fails the test (and returns an empty record) when there was none.
  RecordedRequest Last() const;

 private:
  httplib::Server server_;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  std::thread thread_;
};

}  // namespace kx::http::test

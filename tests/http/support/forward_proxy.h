#pragma once
// A small HTTP forward proxy on 127.0.0.1 for the proxy tests. It takes requests in absolute
// form ("GET http://host:port/path HTTP/1.1"), records the request line and the
// Proxy-Authorization header, and forwards the request to port "port" of 127.0.0.1 whatever the
// host says, so tests may use names that do not resolve and no request ever leaves the
// machine. One request per connection; answers are relayed and the connection closed.
//
// When credentials are required and the request lacks them (or has other ones) the proxy
// answers 407 with a Basic challenge, as real proxies do. CONNECT is not supported (501).

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "support/loopback_socket.h"

namespace kx::http::test {

class ForwardProxy {
 public:
  struct Seen {
    std::string request_line;
    std::string proxy_authorization;  // empty when the request had none
  };

  // user and password the proxy insists on; both empty = no authentication.
  explicit ForwardProxy(std::string user = {}, std::string password = {});
  ~ForwardProxy();

  std::uint16_t Port() const { return port_; }
  std::vector<Seen> Requests() const;

 private:
  void Run();
  void Serve(int client);

  std::string expected_authorization_;
  std::uint16_t port_ = 0;
  platform::UniqueFd listener_;
  StopSignal stop_;
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
  std::thread thread_;
};

}  // namespace kx::http::test

#pragma once
// A small HTTP proxy on 127.0.0.1 that speaks only CONNECT, for the CONNECT socket's tests. It
// records each request header, checks Basic credentials when it has some (407 otherwise), and
// tunnels to 127.0.0.1 at the requested port whatever host was named, so nothing leaves the
// machine. One connection at a time, on its own thread.
//
// With hold_reply, the proxy sends its "200" only together with the server's first bytes, in
// one write: the client must then find the server's frame right behind the header. Such a
// proxy relies on the client sending first without waiting for the answer.

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"

namespace kx::net::test {

class ConnectProxy {
 public:
  struct Options {
    std::string user;  // with password: the credentials the proxy insists on
    std::string password;
    bool answer_not_http = false;  // answer with a line that is not HTTP, then wait
    bool hold_reply = false;
  };

  explicit ConnectProxy(Options options);
  ~ConnectProxy();
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;

  std::uint16_t Port() const { return port_; }
  std::vector<std::string> Requests() const;

 private:
  void Run();
  void Serve(int client);
  bool WaitReadable(int fd, int timeout_ms) const;
  void Relay(int client, int server) const;

  const Options options_;
  std::uint16_t port_ = 0;
  platform::UniqueFd listener_;
  platform::UniqueFd stop_;  // eventfd
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace kx::net::test

#pragma once
// A server on 127.0.0.1 that accepts connections and never answers: the request of a client
// waits until its own deadline or cancel test ends it. Connections stay open until the server
// is destroyed.

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "support/loopback_socket.h"

namespace kx::http::test {

class SilentServer {
 public:
  SilentServer();
  ~SilentServer();

  std::uint16_t Port() const { return port_; }
  std::string Url() const;

 private:
  void Run();

  std::uint16_t port_ = 0;
  platform::UniqueFd listener_;
  StopSignal stop_;
  std::vector<platform::UniqueFd> accepted_;  // owned by the server thread
  std::thread thread_;
};

}  // namespace kx::http::test

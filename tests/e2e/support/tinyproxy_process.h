#pragma once
// A private tinyproxy on a free loopback port, with Basic authentication, started from a
// generated configuration in the caller's folder and stopped when the object goes. It allows
// only 127.0.0.1 and CONNECT to any port, so it can carry the tunnel's requests and CONNECT
// sessions to the relay and nothing leaves the machine.
//
// Threads: one thread at a time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "testing/child_process.h"

namespace kx::e2e {

class TinyproxyProcess {
 public:
  // Throws std::runtime_error when tinyproxy does not accept connections within a few seconds.
  TinyproxyProcess(const std::filesystem::path& folder, const std::string& user,
                   const std::string& password);
  ~TinyproxyProcess();
  TinyproxyProcess(const TinyproxyProcess&) = delete;
  TinyproxyProcess& operator=(const TinyproxyProcess&) = delete;

  std::uint16_t Port() const { return port_; }
  // The log tinyproxy wrote, for failure messages.
  std::string Log() const;

 private:
  std::filesystem::path log_;
  std::uint16_t port_ = 0;
  std::optional<testing::ChildProcess> process_;
};

}  // namespace kx::e2e

#pragma once
// Plain sockets on 127.0.0.1 for the test servers. Every helper throws std::system_error when a
// system call fails, so a broken test set-up stops the test loudly.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace kx::http::test {

// A listening TCP socket on 127.0.0.1 with a port the system chose; *port receives it.
platform::UniqueFd ListenOnLoopback(std::uint16_t* port);

// A port on 127.0.0.1 that nothing listens on (bound once, then released), so connecting to it
// is refused.
std::uint16_t UnusedLoopbackPort();

// A connected TCP socket to 127.0.0.1:port, or an invalid descriptor when refused.
platform::UniqueFd ConnectToLoopback(std::uint16_t port);

// Waits until fd is readable or stop_fd (an eventfd) is signalled; true only for fd.
bool WaitReadable(int fd, int stop_fd, int timeout_ms);

// Writes all of data; false when the peer went away.
bool WriteAll(int fd, std::string_view data);

// An eventfd that stop loops wait on; Signal() wakes every waiter.
class StopSignal {
 public:
  StopSignal();
  int Fd() const { return fd_.Get(); }
  void Signal();

 private:
  platform::UniqueFd fd_;
};

}  // namespace kx::http::test

/*
 * Provides loopback socket helpers for the test servers: listening on a port the kernel picks,
 * connecting, waiting for input while watching a stop descriptor, and writing whole buffers.
 * StopSignal wraps an eventfd that, once written, wakes every wait. Failures while setting up
 * throw std::system_error carrying errno, while a failed connect returns an invalid descriptor.
 */
#include "support/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "testing/loopback_address.h"

namespace kx::http::test {

namespace {

// Reads errno at the moment of the throw, so this must be called directly after the failing system
// call.
[[noreturn]] void Fail(const char* call) {
  throw std::system_error(errno, std::system_category(), call);
}

}  // namespace

platform::UniqueFd ListenOnLoopback(std::uint16_t* port) {
  platform::UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) Fail("socket");
  // Port 0 lets the kernel choose a free port, and getsockname then reads back the one it chose.
  sockaddr_in address = testing::LoopbackAddress(0);
  if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("bind");
  if (listen(fd.Get(), 16) != 0) Fail("listen");
  socklen_t length = sizeof address;
  if (getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Fail("getsockname");
  }
  *port = ntohs(address.sin_port);
  return fd;
}

std::uint16_t UnusedLoopbackPort() {
  std::uint16_t port = 0;
  // The returned listener is discarded at once, which closes it and frees the port for the caller.
  ListenOnLoopback(&port);  // closed again at once
  return port;
}

platform::UniqueFd ConnectToLoopback(std::uint16_t port) {
  platform::UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) Fail("socket");
  sockaddr_in address = testing::LoopbackAddress(port);
  if (connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return platform::UniqueFd();
  }
  return fd;
}

bool WaitReadable(int fd, int stop_fd, int timeout_ms) {
  pollfd entries[2] = {{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
  int ready;
  do {
    ready = poll(entries, 2, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) Fail("poll");
  // Returns false on time-out and whenever the stop descriptor is readable, even if fd is ready
  // too. Hang-up or error events on fd count as readable, so the next recv reports the closed
  // peer.
  return ready > 0 && entries[1].revents == 0 && entries[0].revents != 0;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising SIGPIPE.
    const ssize_t written = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

StopSignal::StopSignal() : fd_(eventfd(0, EFD_CLOEXEC)) {
  if (!fd_.Valid()) Fail("eventfd");
}

void StopSignal::Signal() {
  const std::uint64_t one = 1;
  // The eventfd counter stays non-zero after this write, so the stop descriptor stays readable and
  // every later WaitReadable on it returns false.
  if (write(fd_.Get(), &one, sizeof one) != sizeof one) Fail("write");
}

}  // namespace kx::http::test

/*
 * Implements RawPeer with plain blocking calls on a single socket, plus helpers that build frame
 * bytes and find a free loopback port. Receive and SeesClose wait through a local poll helper, so
 * they return after at most their time-out. The constructor's connect and Send block. Frame
 * prefixes the body with the four-byte little-endian length that LengthField builds.
 */
#include "support/raw_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "testing/loopback_address.h"

namespace kx::net::test {

namespace {

[[noreturn]] void Fail(const char* call) {
  throw std::system_error(errno, std::system_category(), call);
}

// Retries on EINTR. True when poll reports the fd ready, which includes hang-up and error, so
// callers still read to tell data from end of stream. A timeout_ms of 0 only checks.
bool WaitReadable(int fd, int timeout_ms) {
  pollfd entry{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&entry, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace

// Binding to source before connect fixes the local address the listener sees. from's zeroed port
// lets the kernel pick the local port. An unparsable source is reported as a bind failure.
RawPeer::RawPeer(std::uint16_t port, std::string_view source)
    : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (!fd_.Valid()) Fail("socket");
  sockaddr_in from{};
  from.sin_family = AF_INET;
  if (inet_pton(AF_INET, std::string(source).c_str(), &from.sin_addr) != 1 ||
      bind(fd_.Get(), reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
    Fail("bind");
  }
  const sockaddr_in address = testing::LoopbackAddress(port);
  if (connect(fd_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Fail("connect");
  }
}

bool RawPeer::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// A single recv of at most 64 KiB, so a longer message can come back in parts and callers
// accumulate. Nothing in time, end of stream and errors all give "".
std::string RawPeer::Receive(int timeout_ms) {
  if (!WaitReadable(fd_.Get(), timeout_ms)) return {};
  char buffer[65536];
  const ssize_t count = recv(fd_.Get(), buffer, sizeof buffer, 0);
  return count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : std::string();
}

// Data that arrives first is read and dropped, and the wait restarts with the full timeout_ms, so
// while data keeps coming the total wait can exceed it.
bool RawPeer::SeesClose(int timeout_ms) {
  while (WaitReadable(fd_.Get(), timeout_ms)) {
    char buffer[4096];
    const ssize_t count = recv(fd_.Get(), buffer, sizeof buffer, 0);
    if (count <= 0) return true;
  }
  return false;
}

// SO_LINGER on with a zero time makes the close send a reset and discard unsent data, instead of a
// normal FIN.
void RawPeer::Reset() {
  const linger abort_on_close{1, 0};
  setsockopt(fd_.Get(), SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
  fd_.Reset();
}

std::string Frame(std::string_view body) {
  return LengthField(static_cast<std::int32_t>(body.size())) + std::string(body);
}

// Lowest byte first: a length of 300 (0x12C) gives 0x2C 0x01 0x00 0x00. A negative length keeps
// its two's-complement bits, so tests can send one.
std::string LengthField(std::int32_t length) {
  const auto value = static_cast<std::uint32_t>(length);
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  return bytes;
}

// The port is free on return, but another socket may take it before the test uses it.
std::uint16_t UnusedLoopbackPort() {
  const platform::UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = testing::LoopbackAddress(0);
  if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Fail("bind");
  }
  socklen_t length = sizeof address;
  if (getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Fail("getsockname");
  }
  return ntohs(address.sin_port);  // released when fd closes; nothing listened on it
}

}  // namespace kx::net::test

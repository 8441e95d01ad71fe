/*
 * Runs the proxy on its own thread. The constructor binds a loopback listener to a port the kernel
 * picks, then starts Run, which accepts clients and hands each to Serve. Serve reads the request
 * header and stores it under mutex_, so Requests can copy it from the test thread. It then checks
 * credentials, connects to the named port on loopback and calls Relay. Every blocking wait also
 * polls the stop_ eventfd, so the destructor's write wakes the thread out of any wait before join.
 */
#include "support/connect_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "foundation/mime_base64.h"
#include "testing/loopback_address.h"

namespace kx::net::test {

namespace {

// Serve checks this limit before each read, so a header without a blank line can grow to about
// this size plus one 4096-byte read before the connection is dropped.
constexpr std::size_t kMaxHeader = 16384;

// Wraps the errno left by the failed call in an exception that names the call. Every use comes
// before the thread starts.
[[noreturn]] void Fail(const char* call) {
  throw std::system_error(errno, std::system_category(), call);
}

// Loops because send may accept fewer bytes than asked. MSG_NOSIGNAL turns a vanished peer into an
// error return instead of SIGPIPE. Any error other than EINTR, or a zero return, gives false.
bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// The port of "CONNECT host:port HTTP/1.1", or 0.
std::uint16_t TargetPort(std::string_view header) {
  // With no CRLF, find gives npos and the whole header counts as the request line.
  const std::size_t line_end = header.find("\r\n");
  const std::string_view line = header.substr(0, line_end);
  const std::size_t blank = line.rfind(' ');
  // Searching back from the last space takes the last colon before it, e.g. "CONNECT host:9000
  // HTTP/1.1" yields the digits "9000", even when the host part has colons of its own.
  const std::size_t colon = line.rfind(':', blank);
  if (line.substr(0, 8) != "CONNECT " || blank == std::string_view::npos ||
      colon == std::string_view::npos) {
    return 0;
  }
  // An empty digit run, as in "CONNECT host: HTTP/1.1", leaves 0, which callers treat the same as
  // a malformed line.
  unsigned port = 0;
  for (const char c : line.substr(colon + 1, blank - colon - 1)) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + static_cast<unsigned>(c - '0');
  }
  return port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

}  // namespace

// The thread starts only after every step that can throw, so a failed constructor leaves no thread
// behind. Port 0 in the bind lets the kernel choose, and getsockname reads the choice back into
// port_.
ConnectProxy::ConnectProxy(Options options)
    : options_(std::move(options)),
      listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      stop_(eventfd(0, EFD_CLOEXEC)) {
  if (!listener_.Valid()) Fail("socket");
  if (!stop_.Valid()) Fail("eventfd");
  sockaddr_in address = testing::LoopbackAddress(0);
  if (bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Fail("bind");
  }
  if (listen(listener_.Get(), 16) != 0) Fail("listen");
  socklen_t length = sizeof address;
  if (getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Fail("getsockname");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

// Nothing ever reads the eventfd back, so once it holds 1 it stays readable. Every poll in Run,
// Serve and Relay then sees stop_ and returns, which is what lets join finish.
ConnectProxy::~ConnectProxy() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(stop_.Get(), &one, sizeof one);
  thread_.join();
}

// Returns a copy taken under the lock, because Serve appends from the proxy thread.
std::vector<std::string> ConnectProxy::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

// Ends when WaitReadable sees the stop signal or poll fails. A failed accept is skipped, and the
// next client is served only after Serve returns.
void ConnectProxy::Run() {
  while (WaitReadable(listener_.Get(), -1)) {
    const platform::UniqueFd client(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (client.Valid()) Serve(client.Get());
  }
}

// Serve reads until the first blank line. Bytes that arrived after it already belong to the
// tunnel.
void ConnectProxy::Serve(int client) {
  std::string received;
  std::size_t header_end = std::string::npos;
  while ((header_end = received.find("\r\n\r\n")) == std::string::npos) {
    if (received.size() > kMaxHeader || !WaitReadable(client, -1)) return;
    char buffer[4096];
    const ssize_t count = recv(client, buffer, sizeof buffer, 0);
    if (count <= 0) return;
    received.append(buffer, static_cast<std::size_t>(count));
  }
  const std::string header = received.substr(0, header_end + 4);
  const std::string early = received.substr(header_end + 4);
  {
    const std::lock_guard lock(mutex_);
    // Stored before the credential check, so refused requests also appear in Requests.
    requests_.push_back(header);
  }
  if (!options_.user.empty()) {
    // The header must contain this line exactly, including case, spacing and the CRLF. Anything
    // else gets 407 and the connection ends.
    const std::string expected =
        "Proxy-Authorization: Basic " +
        foundation::MimeBase64Encode(options_.user + ":" + options_.password,
                                     foundation::MimeBase64Alphabet::kMime) +
        "\r\n";
    if (header.find(expected) == std::string::npos) {
      SendAll(client,
              "HTTP/1.1 407 Proxy Authentication Required\r\n"
              "Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n\r\n");
      return;
    }
  }
  // After the non-HTTP line, the client is drained until it closes or the proxy stops, so the test
  // sees the reply without a close right behind it.
  if (options_.answer_not_http) {
    SendAll(client, "SSH-2.0-NotAProxy\r\n\r\n");
    while (WaitReadable(client, -1)) {
      char buffer[4096];
      if (recv(client, buffer, sizeof buffer, 0) <= 0) return;
    }
    return;
  }
  const std::uint16_t port = TargetPort(header);
  const platform::UniqueFd server(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in target = testing::LoopbackAddress(port);
  // A port of 0 from a malformed line skips connect. Both that case and a refused connection get
  // 502.
  if (port == 0 ||
      connect(server.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    SendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  // Bytes sent after the header reach the target first, ahead of anything Relay forwards later.
  if (!SendAll(server.Get(), early)) return;
  std::string reply = "HTTP/1.1 200 Connection established\r\nProxy-Agent: test\r\n\r\n";
  if (options_.hold_reply) {
    // The client's frame may still be on its way: pass it on while waiting for the answer.
    for (;;) {
      pollfd entries[3] = {
          {client, POLLIN, 0}, {server.Get(), POLLIN, 0}, {stop_.Get(), POLLIN, 0}};
      if (poll(entries, 3, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // The stop signal wins over data. The first read from the server ends the wait and is
      // appended to the 200 header, so both leave in the single SendAll below.
      if (entries[2].revents != 0) return;
      char buffer[65536];
      if (entries[1].revents != 0) {
        const ssize_t count = recv(server.Get(), buffer, sizeof buffer, 0);
        if (count <= 0) return;
        reply.append(buffer, static_cast<std::size_t>(count));
        break;
      }
      // Otherwise only the client was readable. Its bytes go to the server, and the loop waits
      // again.
      const ssize_t count = recv(client, buffer, sizeof buffer, 0);
      if (count <= 0 ||
          !SendAll(server.Get(), std::string_view(buffer, static_cast<std::size_t>(count)))) {
        return;
      }
    }
  }
  if (!SendAll(client, reply)) return;
  Relay(client, server.Get());
}

// True only when fd is ready while stop_ is not. Ready includes the hang-up and error states that
// poll reports. A timeout, a poll failure or the stop signal gives false, and -1 waits without
// limit.
bool ConnectProxy::WaitReadable(int fd, int timeout_ms) const {
  pollfd entries[2] = {{fd, POLLIN, 0}, {stop_.Get(), POLLIN, 0}};
  int ready;
  do {
    ready = poll(entries, 2, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && entries[1].revents == 0;
}

// Copies each readable side to the other, both in one round if both are ready. A zero or failed
// read on either side, a failed send, a poll error or the stop signal ends the whole tunnel, not
// just one direction.
void ConnectProxy::Relay(int client, int server) const {
  for (;;) {
    pollfd entries[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop_.Get(), POLLIN, 0}};
    if (poll(entries, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[2].revents != 0) return;
    for (int i = 0; i < 2; ++i) {
      if (entries[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t count = recv(entries[i].fd, buffer, sizeof buffer, 0);
      if (count <= 0) return;
      if (!SendAll(entries[1 - i].fd, std::string_view(buffer, static_cast<std::size_t>(count)))) {
        return;
      }
    }
  }
}

}  // namespace kx::net::test

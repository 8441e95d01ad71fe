/*
 * Implements the test forward proxy. The constructor builds the expected Basic header, opens the
 * listener and starts a thread running Run, which accepts one connection at a time until the stop
 * signal fires. Serve reads the head and the body, records the request under the mutex, and checks
 * the credentials. It then rewrites the absolute target to a plain path, sends the request to the
 * named port on loopback and copies the answer back. The destructor fires the stop signal and
 * joins the thread.
 */
#include "support/forward_proxy.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "foundation/int_text.h"
#include "foundation/mime_base64.h"

namespace kx::http::test {

namespace {

// Each read waits at most 5 s; the request head may reach 64 KiB, and the request body and the
// relayed answer may each reach 8 MiB.
constexpr int kReadTimeoutMs = 5000;
constexpr std::size_t kMaxHead = 64 * 1024;
constexpr std::size_t kMaxBody = 8 * 1024 * 1024;

// Appends what arrives on fd to buffer; false on end, error or time-out.
bool ReadMore(int fd, int stop_fd, std::string& buffer) {
  // WaitReadable is false once the stop signal fires, so a closing proxy abandons a request in
  // progress.
  if (!WaitReadable(fd, stop_fd, kReadTimeoutMs)) return false;
  char chunk[16384];
  const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
  // A result of 0 means the peer has closed the connection, and it ends reading just like an error
  // does.
  if (got <= 0) return false;
  buffer.append(chunk, static_cast<std::size_t>(got));
  return true;
}

std::string Lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

struct Head {
  std::string method;
  std::string target;
  std::string request_line;
  std::vector<std::pair<std::string, std::string>> headers;  // name lower-cased

  std::string Value(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (key == name) return value;
    }
    return {};
  }
};

std::optional<Head> ParseHead(std::string_view text) {
  Head head;
  std::size_t end = text.find("\r\n");
  head.request_line = std::string(text.substr(0, end));
  const std::size_t first = head.request_line.find(' ');
  const std::size_t second = head.request_line.rfind(' ');
  if (first == std::string::npos || second == first) return std::nullopt;
  head.method = head.request_line.substr(0, first);
  head.target = head.request_line.substr(first + 1, second - first - 1);
  // The text stops before the blank line, so the loop ends after the last header line. On that
  // line end is npos, and substr takes the rest of the text.
  while (end != std::string_view::npos && end + 2 < text.size()) {
    const std::size_t start = end + 2;
    end = text.find("\r\n", start);
    const std::string_view line = text.substr(start, end - start);
    const std::size_t colon = line.find(':');
    // One header line without a colon makes the whole head unusable, and the caller answers 400.
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    head.headers.emplace_back(Lower(line.substr(0, colon)), std::string(value));
  }
  return head;
}

// Every reply made here has an empty body and asks the client to close, because the proxy serves
// one request per connection.
void Reply(int fd, std::string_view status_line, std::string_view extra_headers = {}) {
  WriteAll(fd, std::string(status_line) + "\r\n" + std::string(extra_headers) +
                   "Content-Length: 0\r\nConnection: close\r\n\r\n");
}

}  // namespace

// expected_authorization_ and port_ are declared before listener_ and thread_. ListenOnLoopback
// therefore writes into an already-initialised port_, and Run starts only once every field it
// reads is ready.
ForwardProxy::ForwardProxy(std::string user, std::string password)
    : expected_authorization_(
          user.empty() && password.empty()
              ? std::string()
              : "Basic " + foundation::MimeBase64Encode(user + ":" + password,
                                                        foundation::MimeBase64Alphabet::kMime)),
      listener_(ListenOnLoopback(&port_)),
      thread_([this] { Run(); }) {}

// The signal must come before the join, because Run waits without a time-out and would otherwise
// never return.
ForwardProxy::~ForwardProxy() {
  stop_.Signal();
  thread_.join();
}

std::vector<ForwardProxy::Seen> ForwardProxy::Requests() const {
  std::lock_guard lock(mutex_);
  // The list is copied under the lock, so callers can read it while the serving thread appends to
  // it.
  return seen_;
}

void ForwardProxy::Run() {
  // The loop ends once the stop signal's descriptor becomes readable. Connections are served one
  // after another on this single thread.
  while (WaitReadable(listener_.Get(), stop_.Fd(), -1)) {
    platform::UniqueFd client(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (client.Valid()) Serve(client.Get());
  }
}

void ForwardProxy::Serve(int client) {
  std::string buffer;
  std::size_t head_end;
  // Reads until the blank line that ends the head, and gives up silently when the head grows past
  // 64 KiB or the client stops sending.
  while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHead || !ReadMore(client, stop_.Fd(), buffer)) return;
  }
  const std::optional<Head> head = ParseHead(std::string_view(buffer).substr(0, head_end));
  if (!head) return Reply(client, "HTTP/1.1 400 Bad Request");

  const std::string length_text = head->Value("content-length");
  const std::optional<std::int32_t> length =
      length_text.empty() ? 0 : foundation::TryStrToInt(length_text);
  if (!length || *length < 0 || static_cast<std::size_t>(*length) > kMaxBody) {
    return Reply(client, "HTTP/1.1 400 Bad Request");
  }
  // head_end + 4 skips the CRLF CRLF, so the loop waits for exactly the announced number of body
  // bytes.
  while (buffer.size() < head_end + 4 + static_cast<std::size_t>(*length)) {
    if (!ReadMore(client, stop_.Fd(), buffer)) return;
  }
  const std::string body = buffer.substr(head_end + 4, static_cast<std::size_t>(*length));

  {
    std::lock_guard lock(mutex_);
    // The request is recorded before the credential check, so challenged attempts also show up in
    // Requests.
    seen_.push_back({head->request_line, head->Value("proxy-authorization")});
  }
  if (!expected_authorization_.empty() &&
      head->Value("proxy-authorization") != expected_authorization_) {
    return Reply(client, "HTTP/1.1 407 Proxy Authentication Required",
                 "Proxy-Authenticate: Basic realm=\"kx-proxy\"\r\n");
  }

  // "http://host[:port]/path..." -> port and path; the host is deliberately ignored.
  constexpr std::string_view kScheme = "http://";
  // rfind with position 0 tests for the prefix only; a CONNECT request's "host:port" target fails
  // this test and gets 501.
  if (head->target.rfind(kScheme, 0) != 0) return Reply(client, "HTTP/1.1 501 Not Implemented");
  const std::size_t slash = head->target.find('/', kScheme.size());
  const std::string authority = head->target.substr(kScheme.size(), slash - kScheme.size());
  const std::string path = slash == std::string::npos ? "/" : head->target.substr(slash);
  const std::size_t colon = authority.rfind(':');
  const std::optional<std::int32_t> port =
      colon == std::string::npos ? 80 : foundation::TryStrToInt(authority.substr(colon + 1));
  if (!port || *port < 1 || *port > 65535) return Reply(client, "HTTP/1.1 400 Bad Request");

  platform::UniqueFd origin = ConnectToLoopback(static_cast<std::uint16_t>(*port));
  if (!origin.Valid()) return Reply(client, "HTTP/1.1 502 Bad Gateway");
  std::string forwarded = head->method + " " + path + " HTTP/1.1\r\n";
  for (const auto& [name, value] : head->headers) {
    // The proxy's own and connection-level headers are not passed on. The other headers are
    // forwarded with the lower-cased names that ParseHead stored.
    if (name == "proxy-authorization" || name == "proxy-connection" || name == "connection") {
      continue;
    }
    forwarded += name + ": " + value + "\r\n";
  }
  // "Connection: close" makes the origin end its answer by closing, which is what the relay loop
  // below waits for.
  forwarded += "Connection: close\r\n\r\n" + body;
  if (!WriteAll(origin.Get(), forwarded)) return Reply(client, "HTTP/1.1 502 Bad Gateway");

  std::string answer;
  // Collects the answer until the origin closes, fails, times out or passes 8 MiB, then relays it
  // unchanged in a single write.
  while (answer.size() <= kMaxBody && ReadMore(origin.Get(), stop_.Fd(), answer)) {
  }
  WriteAll(client, answer);
}

}  // namespace kx::http::test

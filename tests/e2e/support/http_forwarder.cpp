/*
 * An HTTP/1.1 forwarder on loopback that passes each request from a client to a target port and
 * relays the answer back. It can refuse POSTs with 403, refuse only octet-stream POSTs, or swallow
 * the first answer whose request body contains a marker. The constructor binds a kernel-chosen
 * port and starts an accept thread, which gives each accepted client its own thread running Serve.
 * The shared stop_ flag ends the accept loop and every Reader's wait. mutex_ guards the worker
 * list, the record of forwarded requests and the lose-once flag.
 */
#include "support/http_forwarder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "testing/loopback_address.h"

namespace kx::e2e {
namespace {

// A head over 64 KiB or a body over 1 MiB makes Message return nothing.
constexpr std::size_t kMaxHead = 64 * 1024;
constexpr std::size_t kMaxBody = 1024 * 1024;
constexpr int kPollMs = 50;
// Fill polls in 50 ms steps, so 300 empty polls, about 15 s without data, end a read.
constexpr int kIdleLimitMs = 15000;

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The value of a header in a head (without the blank line), or "".
std::string HeaderValue(const std::string& head, std::string_view name) {
  // The name is matched in a lower-cased copy, and since only letter case changes, the offsets are
  // cut from the original. The "\r\n" prefix ties the match to the start of a line, so
  // "X-Content-Length:" never matches "content-length".
  const std::string lower = Lower(head);
  const std::string key = "\r\n" + Lower(name) + ":";
  const std::size_t at = lower.find(key);
  if (at == std::string::npos) return "";
  std::size_t begin = at + key.size();
  const std::size_t end = head.find("\r\n", begin);
  while (begin < head.size() && head[begin] == ' ') ++begin;
  // "Content-Type:  text/plain\r\n" gives "text/plain"; with no later "\r\n", the rest of the head
  // is returned.
  return head.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

class Reader {
 public:
  Reader(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}

  // One HTTP message: head (with the blank line) and body by Content-Length; until the peer
  // closes when the length is missing and `to_close` is set. Nothing on close, time-out or
  // excess.
  std::optional<std::pair<std::string, std::string>> Message(bool to_close) {
    std::size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (buffer_.size() > kMaxHead || !Fill()) return std::nullopt;
    }
    std::string head = buffer_.substr(0, end + 4);
    // Bytes after the blank line stay in buffer_ as the start of the body.
    buffer_.erase(0, end + 4);
    const std::string length_text = HeaderValue(head, "Content-Length");
    // For an answer without a length, the body is everything until the target closes, and buffer_
    // is emptied.
    if (length_text.empty() && to_close) {
      while (Fill()) {
        if (buffer_.size() > kMaxBody) return std::nullopt;
      }
      return std::pair{std::move(head), std::exchange(buffer_, {})};
    }
    const std::size_t length = length_text.empty() ? 0 : std::stoul(length_text);
    if (length > kMaxBody) return std::nullopt;
    while (buffer_.size() < length) {
      if (!Fill()) return std::nullopt;
    }
    // Bytes past the body stay in buffer_ for the next Message on this connection.
    std::string body = buffer_.substr(0, length);
    buffer_.erase(0, length);
    return std::pair{std::move(head), std::move(body)};
  }

 private:
  bool Fill() {
    // Returns true after one recv that gets data; returns false on close or error, on stop_, or at
    // the idle limit.
    for (int waited = 0; waited < kIdleLimitMs && !stop_; waited += kPollMs) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, kPollMs) == 0) continue;
      char chunk[16384];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    return false;
  }

  int fd_;
  const std::atomic<bool>& stop_;
  std::string buffer_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

HttpForwarder::HttpForwarder(std::uint16_t target_port, Options options)
    : target_port_(target_port), options_(std::move(options)) {
  listener_ = platform::UniqueFd(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address = testing::LoopbackAddress(0);
  socklen_t size = sizeof address;
  if (::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_.Get(), 64) != 0 ||
      ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("forwarder cannot listen");
  }
  port_ = ntohs(address.sin_port);
  // Started last, so Accept only ever sees a bound, listening socket.
  acceptor_ = std::thread([this] { Accept(); });
}

HttpForwarder::~HttpForwarder() {
  // The acceptor is joined first, so no worker is added after the list is swapped out.
  stop_ = true;
  acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    // The workers are joined without holding the lock, because Serve takes mutex_ to record
    // requests.
    workers.swap(workers_);
  }
  for (std::thread& worker : workers) worker.join();
}

std::vector<std::string> HttpForwarder::Forwarded() const {
  std::lock_guard lock(mutex_);
  return forwarded_;
}

void HttpForwarder::Accept() {
  while (!stop_) {
    pollfd ready{listener_.Get(), POLLIN, 0};
    if (::poll(&ready, 1, kPollMs) != 1) continue;
    const int client = ::accept(listener_.Get(), nullptr, nullptr);
    if (client < 0) continue;
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, client] { Serve(client); });
  }
}

void HttpForwarder::Serve(int client_fd) {
  const platform::UniqueFd client(client_fd);
  Reader from_client(client.Get(), stop_);
  for (;;) {
    // Requests are read by length only; the loop serves further requests on the same client
    // connection.
    auto request = from_client.Message(false);
    if (!request) return;
    const auto& [head, body] = *request;
    const bool post = head.starts_with("POST ");
    const std::string type = HeaderValue(head, "Content-Type");
    if ((post && options_.refuse_post) ||
        (post && options_.refuse_octet_stream && type == "application/octet-stream")) {
      ++refused_;
      if (!WriteAll(client.Get(),
                    "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")) {
        return;
      }
      return;
    }
    {
      std::lock_guard lock(mutex_);
      // Records the method and Content-Type, e.g. "POST application/octet-stream", or "GET " when
      // there is no type.
      forwarded_.push_back(head.substr(0, head.find(' ')) + " " + type);
    }
    // Each request gets a new target connection, which closes at the end of the iteration.
    const platform::UniqueFd relay(::socket(AF_INET, SOCK_STREAM, 0));
    const sockaddr_in target = testing::LoopbackAddress(target_port_);
    if (::connect(relay.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 ||
        !WriteAll(relay.Get(), head) || !WriteAll(relay.Get(), body)) {
      return;
    }
    Reader from_relay(relay.Get(), stop_);
    const auto answer = from_relay.Message(true);
    if (!answer) return;
    bool lose = false;
    // marked_ counts every request that carries the marker, while lost_once_ lets only the first
    // be swallowed: two marked requests give marked 2 and lost 1.
    if (!options_.lose_marker.empty() && body.find(options_.lose_marker) != std::string::npos) {
      ++marked_;
      std::lock_guard lock(mutex_);
      lose = !std::exchange(lost_once_, true);
    }
    if (lose) {
      ++lost_;
      return;  // the relay answered; the client never hears of it
    }
    if (!WriteAll(client.Get(), answer->first) || !WriteAll(client.Get(), answer->second)) return;
    // The client connection ends on Connection: close or on an answer that had no length;
    // otherwise the next request is read.
    if (Lower(HeaderValue(answer->first, "Connection")) == "close" ||
        HeaderValue(answer->first, "Content-Length").empty()) {
      return;
    }
  }
}

}  // namespace kx::e2e

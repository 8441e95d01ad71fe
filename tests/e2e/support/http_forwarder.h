#pragma once
// A small HTTP forwarder on 127.0.0.1 standing in for a hostile network in front of the relay's
// HTTP port: it passes each request to the relay on a new connection and the answer back, and
// can refuse POSTs with an octet-stream body (403, like a filter that blocks binary uploads),
// refuse every POST (403, a GET-only network), and lose one answer: the first request whose
// body holds `lose_marker` reaches the relay, but its answer is dropped and the client's
// connection closed, as a broken path would.
//
// Each client connection is served on its own thread; requests on it may be kept alive. Heads
// are bounded to 64 KiB and bodies to 1 MiB; anything larger ends the connection.
// Threads: Requests() and the counters may be called from any thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"

namespace kx::e2e {

class HttpForwarder {
 public:
  struct Options {
    bool refuse_octet_stream = false;
    bool refuse_post = false;
    std::string lose_marker = {};  // empty: no answer is lost
  };

  HttpForwarder(std::uint16_t target_port, Options options);
  ~HttpForwarder();
  HttpForwarder(const HttpForwarder&) = delete;
  HttpForwarder& operator=(const HttpForwarder&) = delete;

  std::uint16_t Port() const { return port_; }
  // "METHOD content-type" of every request that reached the relay, in order.
  std::vector<std::string> Forwarded() const;
  int Refused() const { return refused_; }
  int Lost() const { return lost_; }
  // Requests carrying `lose_marker` that reached the relay (the lost one and its repeats).
  int Marked() const { return marked_; }

 private:
  void Accept();
  void Serve(int client);

  const std::uint16_t target_port_;
  const Options options_;
  std::uint16_t port_ = 0;
  platform::UniqueFd listener_;
  std::atomic<bool> stop_{false};
  std::atomic<int> refused_{0};
  std::atomic<int> lost_{0};
  std::atomic<int> marked_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> forwarded_;
  bool lost_once_ = false;
  std::vector<std::thread> workers_;  // guarded by mutex_
  std::thread acceptor_;
};

}  // namespace kx::e2e

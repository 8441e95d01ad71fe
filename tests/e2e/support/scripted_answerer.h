#pragma once
// The participant's leg of a relayed session, scripted: on its own thread it dials the relay's
// frame port, answers the challenge with the session's ticket, takes a connection id, repeats
// Code_Connect while the relay says "wait", and then plays the answerer (first data packet 1000,
// empty): every cycle it receives is answered with "re:" + the cycle's payload. It stops
// answering after its answer to cycle `cycles` (or at a cycle whose payload is "hold") and keeps
// its socket open until it is destroyed, so the relay sees a live leg that is simply slow; a
// packet the relay sends meanwhile (an error report) is received like the cycles.
//
// Everything it received is kept as whole packets, for byte-exact checks. Every receive has a
// time-out, so a relay that never answers fails the test instead of hanging it.
//
// Threads: the getters may be called from any thread (they lock).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kx::e2e {

class ScriptedAnswerer {
 public:
  ScriptedAnswerer(std::uint16_t relay_tcp_port, std::uint32_t session, std::string challenge,
                   std::string response, std::size_t cycles);
  ~ScriptedAnswerer();
  ScriptedAnswerer(const ScriptedAnswerer&) = delete;
  ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

  // Waits until the relay answered its Code_Connect with "wait" (the leg is in place and
  // the other leg may come); false on time-out or failure.
  bool WaitUntilWaiting(int timeout_ms) const;
  // Its connection id (0 until assigned).
  std::uint32_t ConnectionId() const { return connection_id_; }
  // The data packets received so far, whole (command, id, payload), in order.
  std::vector<std::vector<std::uint8_t>> Received() const;
  // What went wrong, empty while all went to plan.
  std::string Failure() const;
  // Waits until `count` data packets arrived or the script failed; false on time-out.
  bool WaitForReceived(std::size_t count, int timeout_ms) const;

 private:
  void Run(std::uint16_t port);
  void Fail(std::string what);

  const std::uint32_t session_;
  const std::string challenge_;
  const std::string response_;
  const std::size_t cycles_;
  std::atomic<std::uint32_t> connection_id_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::vector<std::uint8_t>> received_;
  std::string failure_;
  bool stop_ = false;
  bool waiting_ = false;
  std::thread thread_;
};

}  // namespace kx::e2e

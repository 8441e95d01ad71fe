#pragma once
// Spaces out the peer's idle cycles. A cycle that arrives while the line is idle is held for the
// pause the caller names (the statistics' idle pause for cpub) instead of being answered at once,
// so that two idle programs do not exchange cycles as fast as the line allows. Local input for
// the peer ends the pause at the next dispatch (not at once: the notice comes from inside the
// viewer's event handling). A new cycle has the held one answered first. A held cycle whose
// connection started closing meanwhile is answered with the connection's stored error, as the
// transport answers a cycle it hands over at once; one whose connection goes is dropped.
//
// Main thread only; the reactor must outlive it, and so must every connection it holds a cycle
// of until ConnectionGone.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "net/transport/connection.h"
#include "platform/reactor.h"

namespace kx::session::sitzung {

class IdlePacing {
 public:
  // Answers one cycle of the peer on its connection: 0, or the error code to report.
  using CycleRunner =
      std::function<int(net::tConnection& connection, std::span<const std::uint8_t> data)>;

  IdlePacing(platform::Reactor& reactor, CycleRunner run);
  ~IdlePacing();
  IdlePacing(const IdlePacing&) = delete;
  IdlePacing& operator=(const IdlePacing&) = delete;

  // Runs the cycle now when pause_ms is 0 or less and returns its result; otherwise holds it
  // and returns 0.
  int Deliver(net::tConnection& connection, std::span<const std::uint8_t> data,
              std::int64_t pause_ms);
  void EndPauseEarly();
  void ConnectionGone(const net::tConnection& connection);

 private:
  void StartTimer(std::int64_t ms);
  void RunHeldCycle();
  void Drop();

  platform::Reactor& reactor_;
  const CycleRunner run_;
  net::tConnection* held_connection_ = nullptr;
  std::vector<std::uint8_t> held_cycle_;
  platform::Reactor::TimerId timer_ = 0;
};

}  // namespace kx::session::sitzung

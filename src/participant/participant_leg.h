#pragma once
// ParticipantLeg: the participant's transport to the consultant. With the relay (the default)
// it is the relay's answerer: a tCallerTransport in answerer mode probes the addresses the
// service handed out, proves the ticket, connects to the session and then answers each cycle of
// the consultant. Directly (Config::direct) it calls the consultant's listener as a plain
// caller: its first data packet is empty, which the listener's session answers with its first
// cycle, so from then on both ways look alike to the cycle handler.
//
// What happens is reported through the Observer, in this order: Server (the address taken),
// Connected, Cycle for every handled cycle, Ended once. A leg that ends never starts again.
//
// Ends (LegEnd::clean says whether the program may call it a normal end):
//   stopped by Stop: clean, "stopped";
//   this side refused a cycle (the handler's code went back as an error report): "refused a
//     cycle (<code>)";
//   the peer (or relay) reported error 0, the consultant's way of closing: clean, "closed by peer";
//   the peer reported another code: "peer reported error <code>";
//   the taken socket failed: "connection failed (<code>)";
//   no server answered the ticket: "no server reachable";
//   anything else that closed the transport: "connection closed".
//
// Ownership: the leg owns its ticket store and transport. The registry, the handler and the
// tunnel set-up must outlive it. Observer callbacks run on the loop thread inside transport
// events and must not destroy the leg; they may call Stop. Threads: loop thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/caller/caller_transport.h"
#include "net/log_sink.h"
#include "net/socket_address.h"
#include "net/transport/auth_ticket_store.h"
#include "participant/cycle_handler.h"
#include "platform/reactor.h"

namespace kx::participant {

struct LegEnd {
  bool clean = false;
  std::string reason;
};

class ParticipantLeg {
 public:
  struct Config {
    std::uint32_t session = 0;
    std::string ticket;  // "<session>;<challenge>;<response>"
    std::vector<net::tSocketAddress> addresses;
    bool direct = false;  // call the consultant's listener instead of answering at the relay
    int peks = 0;         // which relay ways are probed (0 TCP and HTTP, 1 TCP, 2 HTTP, 3 GET-only)
    std::optional<net::tunnel::TunnelClientSetup> tunnel;  // needed for HTTP addresses
  };
  struct Observer {
    std::function<void(const net::tSocketAddress& address)> server;
    std::function<void()> connected;
    std::function<void(std::uint64_t cycles)> cycle;
    std::function<void(const LegEnd& end)> ended;
  };

  // Throws std::invalid_argument when the ticket is not one for config.session.
  ParticipantLeg(net::SocketRegistry& registry, CycleHandler& handler, net::LogSink log,
                 Observer observer, Config config);
  ~ParticipantLeg();
  ParticipantLeg(const ParticipantLeg&) = delete;
  ParticipantLeg& operator=(const ParticipantLeg&) = delete;

  // How long Stop waits for the consultant's next cycle to answer it with the farewell, and
  // how long the farewell then has to leave before the sockets close.
  static constexpr std::chrono::milliseconds kFarewellWait{3000};
  static constexpr std::chrono::milliseconds kFarewellFlush{300};

  void Start();
  // Ends the leg (Ended: "stopped"). When connected, the consultant is told first: every frame
  // answers one frame, so the farewell (an error report of 0, which the relay passes on) is the
  // answer to the consultant's next cycle. Without one within kFarewellWait the leg just closes.
  void Stop();

  bool Finished() const { return end_.has_value(); }
  const std::optional<LegEnd>& End() const { return end_; }
  std::uint64_t Cycles() const { return cycles_; }

 private:
  class Session;
  class Connection;

  void OnEvent(net::CallerEvent event, std::int64_t value);
  void CloseAfter(std::chrono::milliseconds delay);
  void Close();
  void Finish(LegEnd end);
  int Deliver(std::span<const std::uint8_t> cycle, net::tConnection& connection);

  platform::Reactor& reactor_;
  CycleHandler& handler_;
  const Observer observer_;
  const bool direct_;
  net::tAuthTicketStore tickets_;
  std::unique_ptr<net::tCallerTransport> transport_;
  std::optional<LegEnd> end_;
  std::uint32_t connection_id_ = 0;  // from the Code_Test answer
  bool stopping_ = false;
  platform::Reactor::TimerId close_timer_ = 0;
  std::uint64_t cycles_ = 0;
  int refused_ = 0;  // the code of the last cycle the handler refused
};

}  // namespace kx::participant

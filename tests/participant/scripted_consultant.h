#pragma once
// The consultant's end for the leg tests: a session whose connection sends its script one
// payload per received payload (the first received one is the opening: empty from a caller,
// the participant's empty first packet at a listener), and an echo handler for the
// participant's end, which answers every cycle with "re:" + the cycle (or refuses one).

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bound_session.h"
#include "net/transport/connection.h"
#include "net/transport/transport.h"
#include "participant/cycle_handler.h"

namespace kx::participant::test {

struct Script {
  std::vector<std::string> to_send;
  std::vector<std::string> received;
  std::size_t next = 0;
};

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
inline std::string Text(std::span<const std::uint8_t> bytes) {
  return {bytes.begin(), bytes.end()};
}

class ScriptConnection final : public net::tConnection {
 public:
  ScriptConnection(net::tTransport& transport, Type type, std::uint32_t id, net::tSession& session,
                   Script& script)
      : tConnection(transport, type, id, session), script_(script) {}

 protected:
  int DataReceived(std::span<const std::uint8_t> data) override {
    script_.received.push_back(Text(data));
    if (script_.next < script_.to_send.size()) SendData(Bytes(script_.to_send[script_.next++]));
    return 0;
  }

 private:
  Script& script_;
};

using ScriptSession = BoundSession<ScriptConnection, Script>;

class EchoHandler final : public CycleHandler {
 public:
  int HandleCycle(std::span<const std::uint8_t> cycle,
                  session::connection::CycleSender& sender) override {
    cycles.push_back(Text(cycle));
    if (cycles.back() == refuse) return 701;
    sender.SendCycle(Bytes("re:" + Text(cycle)));
    if (after_cycle) after_cycle(cycles.back());
    return 0;
  }
  std::vector<std::string> cycles;
  std::function<void(const std::string& cycle)> after_cycle;
  std::string refuse = "\x01refuse";  // a cycle answered with error 701 instead
};

}  // namespace kx::participant::test

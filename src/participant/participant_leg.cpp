#include "participant/participant_leg.h"

#include <stdexcept>
#include <utility>

#include "foundation/int_text.h"
#include "net/socket_registry.h"
#include "net/transport/connection.h"
#include "net/transport/session.h"
#include "session/connection/connection_cycle_sender.h"

namespace kx::participant {

// The leg's one connection: hands every cycle to the leg.
class ParticipantLeg::Connection final : public net::tConnection {
 public:
  Connection(net::tTransport& transport, Type type, std::uint32_t id, net::tSession& session,
             ParticipantLeg& leg)
      : tConnection(transport, type, id, session), leg_(leg) {}

 protected:
  int DataReceived(std::span<const std::uint8_t> data) override {
    if (leg_.direct_ && !opened_) {
      // The caller's opening delivery: the listener's side speaks once it has our packet.
      opened_ = true;
      SendData({});
      return 0;
    }
    return leg_.Deliver(data, *this);
  }

 private:
  ParticipantLeg& leg_;
  bool opened_ = false;
};

class ParticipantLeg::Session final : public net::tSession {
 public:
  Session(net::tTransport& transport, std::uint32_t key, ParticipantLeg& leg)
      : tSession(transport, key), leg_(leg) {}
  std::unique_ptr<net::tConnection> CreateConnection(std::uint32_t id,
                                                     net::tConnection::Type type) override {
    return std::make_unique<Connection>(Transport(), type, id, *this, leg_);
  }

 private:
  ParticipantLeg& leg_;
};

ParticipantLeg::ParticipantLeg(net::SocketRegistry& registry, CycleHandler& handler,
                               net::LogSink log, Observer observer, Config config)
    : reactor_(registry.Reactor()),
      handler_(handler),
      observer_(std::move(observer)),
      direct_(config.direct) {
  if (!tickets_.Add(config.ticket) || tickets_.Get(config.session).empty()) {
    throw std::invalid_argument("the ticket does not belong to session " +
                                foundation::IntToStr(config.session));
  }
  net::tCallerTransport::Config caller;
  caller.session_number = config.session;
  caller.peks = config.peks;
  if (config.tunnel) caller.tunnel.emplace(*config.tunnel);
  caller.answerer = !config.direct;
  transport_ = std::make_unique<net::tCallerTransport>(
      registry, tickets_, std::move(log),
      [this](net::CallerEvent event, std::int64_t value, std::string_view) {
        OnEvent(event, value);
      },
      nullptr, std::move(caller), std::move(config.addresses));
  // The key is what the far side names in its Code_Connect answer: the session number at the
  // relay, 0 at the consultant's listener. Either way the socket proved the ticket first, and
  // the leg carries one session only.
  transport_->SetNoSessionHook([this](net::tTransport& owner, std::uint32_t key) {
    if (owner.SessionCount() == 0) owner.CreateSession<Session>(key, *this);
  });
}

ParticipantLeg::~ParticipantLeg() {
  if (close_timer_ != 0) reactor_.CancelTimer(close_timer_);
}

void ParticipantLeg::Start() { transport_->Start(); }

void ParticipantLeg::Stop() {
  if (Finished() || stopping_) return;
  stopping_ = true;
  if (transport_->FindConnection(connection_id_) == nullptr) {
    Close();
    return;
  }
  CloseAfter(kFarewellWait);
}

void ParticipantLeg::CloseAfter(std::chrono::milliseconds delay) {
  if (close_timer_ != 0) reactor_.CancelTimer(close_timer_);
  close_timer_ = reactor_.StartOneShot(delay, [this] {
    close_timer_ = 0;
    Close();
  });
}

void ParticipantLeg::Close() {
  transport_->CloseAll();
  Finish({true, "stopped"});
}

int ParticipantLeg::Deliver(std::span<const std::uint8_t> cycle, net::tConnection& connection) {
  if (stopping_) {
    // The farewell answers this cycle; the relay acknowledges it and tells the consultant.
    transport_->SendError(connection.LastSocket(), connection.Id(), 0);
    CloseAfter(kFarewellFlush);
    return 0;
  }
  session::connection::ConnectionCycleSender sender(connection);
  ++cycles_;
  const int result = handler_.HandleCycle(cycle, sender);
  if (result != 0) refused_ = result;
  if (observer_.cycle) observer_.cycle(cycles_);
  return result;
}

void ParticipantLeg::OnEvent(net::CallerEvent event, std::int64_t value) {
  switch (event) {
    case net::CallerEvent::kConnectionIdAssigned:
      connection_id_ = static_cast<std::uint32_t>(value);
      if (observer_.server && !transport_->Probes().empty()) {
        observer_.server(transport_->Probes().front().address);
      }
      break;
    case net::CallerEvent::kConnected:
      if (observer_.connected) observer_.connected();
      break;
    case net::CallerEvent::kPeerError:
      Finish(value == 0 ? LegEnd{true, "closed by peer"}
                        : LegEnd{false, "peer reported error " + foundation::IntToStr(value)});
      break;
    case net::CallerEvent::kSocketFailed:
      Finish({false, "connection failed (" + foundation::IntToStr(value) + ")"});
      break;
    case net::CallerEvent::kNoServer:
      Finish({false, "no server reachable"});
      break;
    case net::CallerEvent::kClosed:
      Finish({false, "connection closed"});
      break;
    default:
      break;
  }
}

void ParticipantLeg::Finish(LegEnd end) {
  if (end_) return;
  // Whatever ends a leg that is leaving (the relay acknowledges the farewell with a report of
  // its own) is the stop the program asked for.
  if (stopping_) end = {true, "stopped"};
  // After this side refused a cycle, the relay's acknowledgement of that report ends the leg;
  // the refusal is the cause worth telling.
  else if (refused_ != 0)
    end = {false, "refused a cycle (" + foundation::IntToStr(refused_) + ")"};
  end_ = std::move(end);
  if (observer_.ended) observer_.ended(*end_);
}

}  // namespace kx::participant

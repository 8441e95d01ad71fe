/*
 * Relays a lockstep exchange between the two legs of a session, over sockets that may each carry a
 * single packet. Admission takes three steps. A Challenge proves the session's ticket and files an
 * Admission under its origin. A Test trades the oldest valid Admission for a random connection id.
 * A Connect with that id creates the leg and pairs it with the session's other leg. Numbered data
 * packets are then held until the partner's matching packet arrives. Ending one leg marks or frees
 * its partner, and a one-shot timer per leg frees legs that fall silent.
 */
#include "relay/relay_hub.h"

#include <string>

namespace kx::relay {

namespace cmd = net::command;
using foundation::CodeNumber;
using net::TransportError;

RelayHub::RelayHub(platform::Reactor& reactor, const platform::MonotonicClock& clock,
                   RelayLinks& links, platform::SecureRandom& random,
                   const net::tAuthTicketStore& tickets, LogSink log)
    : reactor_(reactor),
      links_(links),
      random_(random),
      tickets_(tickets),
      log_(std::move(log)),
      clock_(clock) {}

RelayHub::~RelayHub() { Clear(); }

// Timers are cancelled first because their callbacks capture this hub, and the destructor relies
// on Clear.
void RelayHub::Clear() {
  for (auto& [id, leg] : legs_) reactor_.CancelTimer(leg.timer);
  legs_.clear();
  pairs_.clear();
  waiting_on_.clear();
  frame_legs_.clear();
}

void RelayHub::OnFrame(net::SockId socket, std::string_view peer,
                       std::span<const std::uint8_t> body, bool lasting) {
  const net::DecodedPacket decoded = net::DecodePacket(body);
  const net::TransportPacket& packet = decoded.packet;
  if (decoded.verdict == net::PacketVerdict::kNotAPacket) {
    links_.RefuseNotAPacket(socket);
    return;
  }
  // The connection id is still readable, so a leg of this peer is ended along with its partner.
  if (decoded.verdict == net::PacketVerdict::kLengthMismatch) {
    if (Leg* leg = PeerLeg(packet.connection_id, peer)) {
      EndPair(*leg, socket, CodeNumber(TransportError::kMalformed),
              CodeNumber(TransportError::kMalformed));
    } else {
      SendError(socket, packet.connection_id, CodeNumber(TransportError::kMalformed));
    }
    return;
  }
  switch (packet.command) {
    case cmd::kErrorReport:
    case cmd::kErrorReport2:
      OnErrorReport(socket, peer, packet);
      return;
    // Frame sockets key admissions by "#<socket>", so a challenge answered on one is redeemed only
    // on that same socket; other sockets key by the peer address.
    case cmd::kTest:
      OnTest(socket, lasting ? "#" + std::to_string(socket) : std::string(peer));
      return;
    case cmd::kConnect:
      OnConnect(socket, peer, packet, lasting);
      return;
    case cmd::kChallenge:
      OnChallenge(socket, peer, lasting ? "#" + std::to_string(socket) : std::string(peer), packet);
      return;
    // These close the socket without touching any leg.
    case cmd::kDisconnect:
    case cmd::kNotUnderstood:
      links_.Close(socket);
      return;
    default:
      break;
  }
  // An unknown command below the data range is echoed back in the connection-id field of the
  // NotUnderstood answer.
  if (packet.command < cmd::kDataBase) {
    log_("unknown tPacket command: " + std::to_string(packet.command));
    Answer(socket, cmd::kNotUnderstood, packet.command);
    return;
  }
  Leg* leg = PeerLeg(packet.connection_id, peer);
  // A closing leg is let through so that OnData can hand it its closing code.
  if (leg == nullptr || (!leg->connected && !leg->closing)) {
    SendError(socket, packet.connection_id, CodeNumber(TransportError::kNoConnection));
    return;
  }
  links_.Prove(socket);
  OnData(socket, *leg, packet);
}

void RelayHub::OnSocketGone(net::SockId socket) {
  // Every closed socket comes here (a tunnel leg closes one per packet): one look-up, not a
  // walk over all legs.
  const auto it = waiting_on_.find(socket);
  // Only the leg's link to the socket is cleared; the leg keeps waiting.
  if (it != waiting_on_.end()) {
    if (Leg* leg = FindLeg(it->second)) leg->waiting_socket = 0;
    waiting_on_.erase(it);
  }
  const auto carried = frame_legs_.find(socket);
  if (carried == frame_legs_.end()) return;
  const std::uint32_t id = carried->second;
  frame_legs_.erase(carried);
  Leg* leg = FindLeg(id);
  if (leg == nullptr) return;
  // Losing the frame socket ends the leg; socket 0 means nothing is sent on the closed socket.
  leg->frame_socket = 0;
  if (leg->closing) {
    FreeLeg(id);
    return;
  }
  log_("connection " + std::to_string(id) + ": socket closed");
  EndPair(*leg, 0, CodeNumber(TransportError::kInactive), CodeNumber(TransportError::kInactive));
}

RelayHub::Leg* RelayHub::FindLeg(std::uint32_t id) {
  const auto it = legs_.find(id);
  return it == legs_.end() ? nullptr : &it->second;
}

// Keeps waiting_on_ the inverse of each leg's waiting_socket, so OnSocketGone needs one look-up;
// socket 0 means none.
void RelayHub::WaitOn(Leg& leg, net::SockId socket) {
  StopWaiting(leg);
  leg.waiting_socket = socket;
  if (socket != 0) waiting_on_[socket] = leg.id;
}

net::SockId RelayHub::StopWaiting(Leg& leg) {
  const net::SockId socket = std::exchange(leg.waiting_socket, 0);
  if (socket != 0) waiting_on_.erase(socket);
  return socket;
}

// An id only counts from the address that created its leg; any other peer quoting it gets null.
RelayHub::Leg* RelayHub::PeerLeg(std::uint32_t id, std::string_view peer) {
  auto it = legs_.find(id);
  if (it == legs_.end() || it->second.peer != peer) return nullptr;
  return &it->second;
}

// OnConnect refuses a third member, so the first id in the pair that is not this leg's belongs to
// the partner.
RelayHub::Leg* RelayHub::OtherLeg(const Leg& leg) {
  auto pair = pairs_.find(leg.session);
  if (pair == pairs_.end()) return nullptr;
  for (std::uint32_t id : pair->second) {
    if (id != leg.id) return &legs_.at(id);
  }
  return nullptr;
}

// An admission dies at its expiry, or as soon as the session's ticket differs from the one
// recorded with the challenge.
bool RelayHub::Valid(const Admission& admission) const {
  return clock_.MonotonicMs() <= admission.expires_ms &&
         tickets_.Get(admission.session) == admission.ticket;
}

// Expiries in answered_order_ rise, since each one is the current time plus kAdmissionLife, so the
// first loop stops at the first live front under the cap.
void RelayHub::DropExpiredAdmissions() {
  const std::int64_t now = clock_.MonotonicMs();
  // Full tables forget their oldest entries, whatever their age.
  while (!answered_order_.empty() &&
         (answered_order_.front().first < now || answered_count_ >= kMaxAdmissions)) {
    const auto [expiry, origin] = std::move(answered_order_.front());
    answered_order_.pop_front();
    const auto it = answered_.find(origin);
    if (it == answered_.end()) continue;
    // Entries of one origin expire in the order they were made; one already used is gone.
    if (it->second.front().expires_ms == expiry) {
      it->second.pop_front();
      --answered_count_;
    }
    if (it->second.empty()) answered_.erase(it);
  }
  // Entries whose id Connect has already used erase nothing, and the size test keeps popping until
  // a live entry goes.
  while (!issued_order_.empty() &&
         (issued_order_.front().first < now || issued_.size() >= kMaxAdmissions)) {
    issued_.erase(issued_order_.front().second);
    issued_order_.pop_front();
  }
}

// Assembles four random bytes little-endian, so bytes 01 02 03 04 give 0x04030201. Zero is skipped
// because Connect refuses id 0, and ids of live legs are skipped too.
std::uint32_t RelayHub::NewConnectionId() {
  for (;;) {
    std::uint8_t bytes[4];
    random_.Fill(bytes);
    const std::uint32_t id = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                             (static_cast<std::uint32_t>(bytes[3]) << 24);
    if (id != 0 && legs_.count(id) == 0) return id;
  }
}

void RelayHub::Answer(net::SockId socket, std::uint32_t command, std::uint32_t connection_id,
                      std::span<const std::uint8_t> payload) {
  links_.Send(socket, net::EncodePacket(command, connection_id, payload));
}

// The code travels as a four-byte payload.
void RelayHub::SendError(net::SockId socket, std::uint32_t connection_id, int code) {
  Answer(socket, cmd::kErrorReport, connection_id,
         net::U32Payload(static_cast<std::uint32_t>(code)));
}

void RelayHub::Touch(Leg& leg) {
  // Every packet comes here: it only notes the time. The leg's one timer, when it fires,
  // starts itself again for what is left, so a packet costs the same however many legs there
  // are.
  leg.last_packet_ms = clock_.MonotonicMs();
  if (leg.timer == 0) ArmInactivity(leg, kInactivity);
}

// The callback captures only the id, so a leg freed in the meantime is found missing instead of
// dangling.
void RelayHub::ArmInactivity(Leg& leg, std::chrono::milliseconds delay) {
  const std::uint32_t id = leg.id;
  leg.timer = reactor_.StartOneShot(delay, [this, id] { OnInactive(id); });
}

void RelayHub::OnErrorReport(net::SockId socket, std::string_view peer,
                             const net::TransportPacket& packet) {
  Leg* leg = PeerLeg(packet.connection_id, peer);
  if (leg == nullptr) {
    SendError(socket, packet.connection_id, CodeNumber(TransportError::kNoConnection));
    return;
  }
  // A report without its 4-byte code is passed on as malformed; the code is never guessed.
  const int code =
      static_cast<int>(net::PayloadU32(packet).value_or(CodeNumber(TransportError::kMalformed)));
  log_("error report " + std::to_string(code) + " from connection " + std::to_string(leg->id));
  // The reporter gets kAcknowledged, and the partner gets the reported code.
  EndPair(*leg, socket, CodeNumber(TransportError::kAcknowledged), code);
}

void RelayHub::OnTest(net::SockId socket, const std::string& origin) {
  DropExpiredAdmissions();
  const auto it = answered_.find(origin);
  std::optional<Admission> admission;
  // Entries are used up from the front, valid or not, up to the first valid one: with a
  // stale-ticket entry followed by a valid one, the first is dropped and the second used.
  while (it != answered_.end() && !it->second.empty() && !admission) {
    if (Valid(it->second.front())) admission = std::move(it->second.front());
    it->second.pop_front();
    --answered_count_;
  }
  if (it != answered_.end() && it->second.empty()) answered_.erase(it);
  if (!admission) {
    SendError(socket, 0, CodeNumber(TransportError::kRefused));
    return;
  }
  // The answered challenge is used up: it admits this one connection.
  const std::uint32_t id = NewConnectionId();
  // The issued id keeps the admission's expiry, so an id left unused expires like its challenge.
  issued_order_.emplace_back(admission->expires_ms, id);
  issued_.emplace(id, std::move(*admission));
  Answer(socket, cmd::kTest, id);
}

void RelayHub::OnConnect(net::SockId socket, std::string_view peer,
                         const net::TransportPacket& packet, bool lasting) {
  const std::optional<std::uint32_t> session = net::PayloadU32(packet);
  Leg* leg = PeerLeg(packet.connection_id, peer);
  // Without a four-byte session, a known leg of this peer is ended with its partner; otherwise
  // only an error goes back.
  if (!session) {
    if (leg != nullptr) {
      EndPair(*leg, socket, CodeNumber(TransportError::kConnectPayload),
              CodeNumber(TransportError::kConnectPayload));
    } else {
      SendError(socket, packet.connection_id, CodeNumber(TransportError::kConnectPayload));
    }
    return;
  }
  // NewConnectionId never issues 0, so id 0 is refused at once.
  if (packet.connection_id == 0) {
    SendError(socket, packet.connection_id, CodeNumber(TransportError::kRefused));
    return;
  }
  if (leg != nullptr && !leg->connected && tickets_.Get(leg->session) != leg->ticket) {
    // A new ticket revokes what the old one admitted, a leg still waiting included.
    FreeLeg(leg->id);
    SendError(socket, packet.connection_id, CodeNumber(TransportError::kRefused));
    return;
  }
  if (leg == nullptr) {
    DropExpiredAdmissions();
    const auto admitted = issued_.find(packet.connection_id);
    // The id must come from Test, and the Connect must name the admission's session, come from the
    // admission's peer and arrive while the admission is still valid.
    if (admitted == issued_.end() || admitted->second.session != *session ||
        admitted->second.peer != peer || !Valid(admitted->second)) {
      SendError(socket, packet.connection_id, CodeNumber(TransportError::kRefused));
      return;
    }
    // operator[] may create an empty member list, and the refusal below erases it again.
    std::vector<std::uint32_t>& members = pairs_[*session];
    if (legs_.count(packet.connection_id) > 0 || members.size() >= 2 || legs_.size() >= kMaxLegs) {
      if (members.empty()) pairs_.erase(*session);
      SendError(socket, packet.connection_id, CodeNumber(TransportError::kRefused));
      return;
    }
    Leg fresh;
    fresh.id = packet.connection_id;
    fresh.session = *session;
    fresh.peer = std::string(peer);
    fresh.ticket = std::move(admitted->second.ticket);
    // A frame socket already carrying a leg does not take another: it ends only the first.
    if (lasting && frame_legs_.emplace(socket, fresh.id).second) fresh.frame_socket = socket;
    // Erasing the issued entry makes each id admit one leg only.
    issued_.erase(admitted);
    leg = &legs_.emplace(fresh.id, std::move(fresh)).first->second;
    members.push_back(leg->id);
  } else if (leg->closing) {
    SendError(socket, leg->id, leg->closing_code);
    FreeLeg(leg->id);
    return;
  } else if (leg->session != *session) {
    SendError(socket, packet.connection_id, CodeNumber(TransportError::kRefused));
    return;
  }
  links_.Prove(socket);
  Touch(*leg);
  Leg* other = OtherLeg(*leg);
  // Only the leg whose Connect finds its partner is marked connected. A waiting leg takes the
  // existing-leg path on its next Connect and is paired then.
  if (other == nullptr || other->closing) {
    Answer(socket, cmd::kConnectWait, leg->id);
    return;
  }
  leg->connected = true;
  log_("session " + std::to_string(*session) + ": connection " + std::to_string(leg->id) +
       " paired with " + std::to_string(other->id));
  Answer(socket, cmd::kConnect, leg->id, net::U32Payload(*session));
}

void RelayHub::OnChallenge(net::SockId socket, std::string_view peer, const std::string& origin,
                           const net::TransportPacket& packet) {
  // In a Challenge, the connection-id field carries the session number.
  const std::uint32_t session = packet.connection_id;
  if (!tickets_.ChallengeMatches(session, packet.payload)) {
    log_("Code_P2PlistenerChallenge: wrong AuthTicket");
    links_.Close(socket);
    return;
  }
  DropExpiredAdmissions();
  const std::int64_t expires = clock_.MonotonicMs() + kAdmissionLife.count();
  // Several programs behind one address may each answer a challenge before asking for an id.
  std::deque<Admission>& answered = answered_[origin];
  // A full origin list drops its oldest entry; the matching answered_order_ entry then finds
  // another front and is skipped.
  if (answered.size() >= kMaxAnsweredPerOrigin) {
    answered.pop_front();
    --answered_count_;
  }
  // The current ticket is recorded, so a newer ticket voids this admission through Valid.
  answered.push_back(Admission{session, tickets_.Get(session), std::string(peer), expires});
  ++answered_count_;
  answered_order_.emplace_back(expires, origin);
  links_.Prove(socket);
  const std::string response = tickets_.Response(session);
  Answer(socket, cmd::kChallengeAnswer, session,
         std::span(reinterpret_cast<const std::uint8_t*>(response.data()), response.size()));
}

void RelayHub::OnData(net::SockId socket, Leg& leg, const net::TransportPacket& packet) {
  // A closing leg gets its partner's end code on its next data packet and is then freed.
  if (leg.closing) {
    SendError(socket, leg.id, leg.closing_code);
    FreeLeg(leg.id);
    return;
  }
  Touch(leg);
  if (packet.payload.size() > net::kMaxDataPayloadBytes) {
    EndPair(leg, socket, CodeNumber(TransportError::kMalformed),
            CodeNumber(TransportError::kMalformed));
    return;
  }
  // OnFrame handles every command below kDataBase elsewhere, so this subtraction cannot underflow.
  const std::uint64_t number = packet.command - cmd::kDataBase;
  if (leg.role == Role::kUnknown) {
    // The first data packet tells the role: the speaker starts with 1, the answerer with 0.
    const Role role = number == 1 ? Role::kSpeaker : Role::kAnswerer;
    const Leg* other = OtherLeg(leg);
    // A first number above 1, or the same role as the partner, ends both legs.
    if (number > 1 || (other != nullptr && other->role == role)) {
      EndPair(leg, socket, CodeNumber(TransportError::kUnexpectedNumber),
              CodeNumber(TransportError::kUnexpectedNumber));
      return;
    }
    leg.role = role;
    leg.next = static_cast<std::uint32_t>(number);
  }
  if (leg.waiting && number == leg.waiting_number) {
    // Asked again before the other leg was there (a new tunnel request): answer the newest.
    if (leg.waiting_socket != 0 && leg.waiting_socket != socket) links_.Close(leg.waiting_socket);
    WaitOn(leg, socket);
  } else if (!leg.waiting && number == leg.next) {
    leg.waiting = true;
    leg.waiting_number = leg.next++;
    leg.waiting_payload.assign(packet.payload.begin(), packet.payload.end());
    WaitOn(leg, socket);
    Advance(leg);
  } else if (!leg.waiting && number + 1 == leg.next && !leg.saved.empty()) {
    links_.Send(socket, leg.saved);
  } else if (number < leg.next) {
    EndPair(leg, socket, CodeNumber(TransportError::kStale), CodeNumber(TransportError::kStale));
  } else {
    EndPair(leg, socket, CodeNumber(TransportError::kUnexpectedNumber),
            CodeNumber(TransportError::kUnexpectedNumber));
  }
}

// The speaker's packet k is answered by the answerer's packet k, which also asks for the speaker's
// k+1. Trace: the answerer sends 0 and the speaker 1, so the answerer receives the speaker's 1.
// The answerer then sends 1, which reaches the speaker as the answer to its 1.
void RelayHub::Advance(Leg& leg) {
  Leg* other = OtherLeg(leg);
  if (other == nullptr || !other->waiting || !leg.waiting) return;
  Leg& speaker = leg.role == Role::kSpeaker ? leg : *other;
  Leg& answerer = leg.role == Role::kSpeaker ? *other : leg;
  if (speaker.role != Role::kSpeaker || answerer.role != Role::kAnswerer) return;
  const std::uint32_t k = speaker.waiting_number;
  if (answerer.waiting_number + 1 == k) {
    // The answerer asked for the speaker's packet k: it gets it, and answers with its own k.
    Reply(answerer, k, speaker.waiting_payload);
    // The speaker keeps waiting for the answerer's packet k; only its delivered payload is
    // dropped.
    speaker.waiting_payload = {};
  } else if (answerer.waiting_number == k) {
    // The answerer's packet k is the answer to the speaker's packet k.
    Reply(speaker, k, answerer.waiting_payload);
    answerer.waiting_payload = {};
  }
}

// The encoded answer stays in saved for a repeated request; relayed_bytes_ counts payload bytes
// only.
void RelayHub::Reply(Leg& leg, std::uint32_t number, std::span<const std::uint8_t> payload) {
  relayed_bytes_ += payload.size();
  leg.saved = net::EncodePacket(cmd::kDataBase + number, leg.id, payload);
  leg.waiting = false;
  leg.waiting_payload = {};
  // A lost socket is no loss: the leg repeats its packet and gets the saved answer.
  const net::SockId socket = StopWaiting(leg);
  if (socket != 0) links_.Send(socket, leg.saved);
}

// The partner is handled first: it is freed if already closing, otherwise told through Notify.
// This leg's socket, and its waiting socket if different, then get the code, and the leg is freed.
void RelayHub::EndPair(Leg& leg, net::SockId socket, int code, int other_code) {
  const std::uint32_t id = leg.id;
  if (Leg* other = OtherLeg(leg)) {
    if (other->closing) {
      FreeLeg(other->id);
    } else {
      Notify(*other, other_code);
    }
  }
  Leg& self = legs_.at(id);
  if (socket != 0) SendError(socket, id, code);
  if (self.waiting_socket != 0 && self.waiting_socket != socket) {
    SendError(self.waiting_socket, id, code);
  }
  FreeLeg(id);
}

// A partner waiting on a socket is told now and freed. One without a socket is marked closing, so
// its next Connect or data packet carries the code, and Touch keeps a timer running to free it if
// it stays silent.
void RelayHub::Notify(Leg& leg, int code) {
  leg.waiting = false;
  leg.waiting_payload = {};
  if (leg.waiting_socket != 0) {
    SendError(StopWaiting(leg), leg.id, code);
    FreeLeg(leg.id);
    return;
  }
  leg.closing = true;
  leg.closing_code = code;
  leg.connected = false;
  Touch(leg);
}

// Removes the leg's waiting-socket and frame-socket entries, its timer and its place in the pair,
// dropping the pair once empty; unknown ids are ignored.
void RelayHub::FreeLeg(std::uint32_t id) {
  auto it = legs_.find(id);
  if (it == legs_.end()) return;
  StopWaiting(it->second);
  reactor_.CancelTimer(it->second.timer);
  if (it->second.frame_socket != 0) frame_legs_.erase(it->second.frame_socket);
  auto pair = pairs_.find(it->second.session);
  if (pair != pairs_.end()) {
    std::erase(pair->second, id);
    if (pair->second.empty()) pairs_.erase(pair);
  }
  legs_.erase(it);
}

void RelayHub::OnInactive(std::uint32_t id) {
  auto it = legs_.find(id);
  if (it == legs_.end()) return;
  Leg& leg = it->second;
  // The timer that called this has fired, so it is forgotten before any path cancels or re-arms
  // it.
  it->second.timer = 0;
  const std::int64_t silent_ms = clock_.MonotonicMs() - leg.last_packet_ms;
  // With 30000 ms of silence when it fires, the timer is re-armed for kInactivity minus 30000 ms.
  if (silent_ms < kInactivity.count()) {
    ArmInactivity(leg, kInactivity - std::chrono::milliseconds(silent_ms));
    return;
  }
  // A silent closing leg is freed without notice; any other leg ends its pair with kInactive.
  if (leg.closing) {
    FreeLeg(id);
    return;
  }
  log_("connection " + std::to_string(id) + ": no packet for 90000 ms");
  EndPair(leg, 0, CodeNumber(TransportError::kInactive), CodeNumber(TransportError::kInactive));
}

}  // namespace kx::relay

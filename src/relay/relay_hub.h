#pragma once
// RelayHub: pairs the two legs of a session at the relay and carries their data packets in
// strict alternation.
//
// Both programs of a session reach the relay the same way: challenge (42) with the session's
// ticket, Code_Test (1) for a connection id, Code_Connect (3) naming the session number, then
// data packets, each of which the relay answers with exactly one data packet. The two legs play
// different parts in the data exchange, and the first data packet of each tells which:
//
//   speaker (the consultant's caller; first packet 1001): its packet k carries cycle C_k and
//     is answered, as packet k, with the other program's answer A_k to it;
//   answerer (the participant; first packet 1000, empty): its packet j carries A_j (nothing
//     for j = 0) and is answered, as packet j + 1, with the speaker's next cycle C_(j+1).
//
// So C_1, A_1, C_2, A_2, ... pass one at a time, each only after the previous one arrived:
// the speaker's packet k waits at the hub until the answerer's packet k is there, the
// answerer's packet j until the speaker's packet j + 1 is. Answers carry the receiving leg's
// connection id. A session has one leg of each part; a second leg claiming a part that is
// taken gets 891.
//
// Admission. The challenge is answered only for a session whose ticket is in the store (the
// program adds tickets once the mediation service has confirmed them). Each answered
// challenge admits one connection: on a frame socket the Code_Test that follows on that same
// socket, on the tunnel (a new request each time) a Code_Test from the same address, each
// answered challenge (at most kMaxAnsweredPerOrigin waiting) good for one.
// That Code_Test gets a connection id which may connect to session n only, and only while the
// ticket the challenge was answered with is still the session's: a new ticket, or none,
// revokes every admission made with the old one, as does kAdmissionLife without use. Every
// packet naming a connection must come from the peer address that connected it.
// A session takes at most two legs; a third Code_Connect gets 893. Connection ids are random,
// non-zero and unused.
//
// Code_Connect is answered with command 2 ("wait") until the other leg has connected too, then
// with command 3 carrying the session number. Data before that names no connection (892).
//
// Data packet rules for a leg whose next new packet is n (1 for the speaker, 0 for the
// answerer at first):
//   1000 + n              new packet
//   the waiting number    the leg asked again before its answer was there (a new tunnel
//                         request): the answer goes to the newest socket
//   1000 + n - 1          the leg lost our answer: the saved answer again, byte for byte
//   lower                 801 (stale)
//   anything else         891
// A data payload longer than 65502 bytes or a frame whose length does not fit gets 896. Each
// of 801, 891 and 896 goes to the leg as an error report and ends the pair: the other leg gets
// the same code.
//
// Ending. A leg that reports an error (0 or 46) gets the acknowledgement 1 and is freed; the
// other leg gets the reported code. A leg silent for kInactivity is freed and the other gets
// 800. A leg on a frame socket lives as long as that socket: when the socket closes (the
// program ended or its machine went away), the leg ends at once and the other gets 800 too,
// instead of after kInactivity. "Gets a code" means: an error report on the socket its packet waits
// on, or, when it has none, on its next packet; such a closing leg is freed after that answer or
// after kInactivity at the latest.
//
// Limits: at most kMaxLegs legs and kMaxAdmissions unused admissions; when they are full the
// oldest is forgotten. Payloads are held only while they wait.
//
// Ownership and threads: the reactor, links, random source and ticket store must outlive the
// hub; loop thread only.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "net/socket_callbacks.h"
#include "net/transport/auth_ticket_store.h"
#include "net/transport/transport_packet.h"
#include "platform/clock.h"
#include "platform/reactor.h"
#include "platform/secure_random.h"
#include "relay/relay_links.h"

namespace kx::relay {

class RelayHub {
 public:
  static constexpr std::chrono::milliseconds kInactivity{90000};
  static constexpr std::size_t kMaxLegs = 20000;
  static constexpr std::size_t kMaxAdmissions = 40000;
  static constexpr std::chrono::milliseconds kAdmissionLife{90000};
  static constexpr std::size_t kMaxAnsweredPerOrigin = 8;

  using LogSink = std::function<void(std::string_view line)>;

  RelayHub(platform::Reactor& reactor, const platform::MonotonicClock& clock, RelayLinks& links,
           platform::SecureRandom& random, const net::tAuthTicketStore& tickets, LogSink log);
  ~RelayHub();
  RelayHub(const RelayHub&) = delete;
  RelayHub& operator=(const RelayHub&) = delete;

  // One frame from a socket; peer is the peer's address without port (tunnel requests of one
  // leg come from changing ports). lasting: the socket carries a leg's every packet (a frame
  // socket), not just one request.
  void OnFrame(net::SockId socket, std::string_view peer, std::span<const std::uint8_t> body,
               bool lasting = false);
  // The socket is gone: a packet waiting on it will be answered on the leg's retry; a leg
  // connected on it as a frame socket ends.
  void OnSocketGone(net::SockId socket);

  // Frees every leg without answers (shutdown).
  void Clear();

  std::size_t LegCount() const { return legs_.size(); }

  // What an operator watches: sessions with at least one leg, legs, and the payload bytes
  // passed from one leg to the other since the start.
  struct Load {
    std::size_t sessions = 0;
    std::size_t legs = 0;
    std::uint64_t relayed_bytes = 0;
    bool operator==(const Load&) const = default;
  };
  Load CurrentLoad() const { return {pairs_.size(), legs_.size(), relayed_bytes_}; }

 private:
  enum class Role { kUnknown, kSpeaker, kAnswerer };
  struct Leg {
    std::uint32_t id = 0;
    std::uint32_t session = 0;
    std::string peer;
    bool connected = false;  // told "connected" (command 3)
    Role role = Role::kUnknown;
    std::uint32_t next = 0;           // number of the next new packet, once the role is known
    std::vector<std::uint8_t> saved;  // the last answer sent, as sent
    // The packet waiting for its answer, its payload until passed on, the socket to answer on.
    bool waiting = false;
    std::uint32_t waiting_number = 0;
    std::vector<std::uint8_t> waiting_payload;
    net::SockId waiting_socket = 0;
    // Closing: the code its next packet (or the waiting socket) gets before it is freed.
    bool closing = false;
    int closing_code = 0;
    platform::Reactor::TimerId timer = 0;  // the inactivity timer, 0 while none runs
    std::int64_t last_packet_ms = 0;       // when it last sent or was told something
    std::string ticket;                    // the ticket it was admitted with
    net::SockId frame_socket = 0;          // the frame socket it connected on; 0 through the tunnel
  };
  // What an answered challenge grants, first to a Code_Test, then to its connection id.
  struct Admission {
    std::uint32_t session = 0;
    std::string ticket;
    std::string peer;
    std::int64_t expires_ms = 0;
  };

  Leg* FindLeg(std::uint32_t id);
  Leg* PeerLeg(std::uint32_t id, std::string_view peer);
  // The socket the leg's waiting packet is answered on, kept in waiting_on_ as well.
  void WaitOn(Leg& leg, net::SockId socket);
  net::SockId StopWaiting(Leg& leg);
  Leg* OtherLeg(const Leg& leg);
  // An admission still good: unexpired, and its ticket still the session's.
  bool Valid(const Admission& admission) const;
  void DropExpiredAdmissions();
  std::uint32_t NewConnectionId();
  void Answer(net::SockId socket, std::uint32_t command, std::uint32_t connection_id,
              std::span<const std::uint8_t> payload = {});
  void SendError(net::SockId socket, std::uint32_t connection_id, int code);
  void Touch(Leg& leg);
  void ArmInactivity(Leg& leg, std::chrono::milliseconds delay);

  void OnErrorReport(net::SockId socket, std::string_view peer, const net::TransportPacket& p);
  void OnTest(net::SockId socket, const std::string& origin);
  void OnConnect(net::SockId socket, std::string_view peer, const net::TransportPacket& p,
                 bool lasting);
  void OnChallenge(net::SockId socket, std::string_view peer, const std::string& origin,
                   const net::TransportPacket& p);
  void OnData(net::SockId socket, Leg& leg, const net::TransportPacket& p);
  // Passes what the two legs' waiting packets allow.
  void Advance(Leg& leg);
  // Answers the leg's waiting packet with data packet number and keeps it as saved.
  void Reply(Leg& leg, std::uint32_t number, std::span<const std::uint8_t> payload);

  // Ends leg with an error report of code on socket (0: none), and passes other_code to the
  // other leg.
  void EndPair(Leg& leg, net::SockId socket, int code, int other_code);
  // Tells the leg code now (waiting socket) or on its next packet.
  void Notify(Leg& leg, int code);
  void FreeLeg(std::uint32_t id);
  void OnInactive(std::uint32_t id);

  platform::Reactor& reactor_;
  RelayLinks& links_;
  platform::SecureRandom& random_;
  const net::tAuthTicketStore& tickets_;
  const LogSink log_;
  std::unordered_map<std::uint32_t, Leg> legs_;                          // by connection id
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> pairs_;  // session -> leg ids
  std::unordered_map<net::SockId, std::uint32_t> waiting_on_;  // socket -> leg waiting on it
  std::unordered_map<net::SockId, std::uint32_t> frame_legs_;  // frame socket -> its leg
  const platform::MonotonicClock& clock_;
  // Answered challenges by origin (a frame socket, or the address for tunnel requests), and the
  // connection ids handed out under them that have not connected yet.
  std::unordered_map<std::string, std::deque<Admission>> answered_;  // oldest first
  std::size_t answered_count_ = 0;
  std::unordered_map<std::uint32_t, Admission> issued_;
  // (expiry, key), oldest first; an entry whose admission was replaced or used is skipped.
  std::deque<std::pair<std::int64_t, std::string>> answered_order_;
  std::deque<std::pair<std::int64_t, std::uint32_t>> issued_order_;
  std::uint64_t relayed_bytes_ = 0;
};

}  // namespace kx::relay

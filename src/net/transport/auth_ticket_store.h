#pragma once
// tAuthTicketStore: the authentication tickets that prove to a listener (or the relay) that a
// caller belongs to a session. A ticket is the text "<session number>;<challenge>;<response>";
// the consultant's side makes both random texts when it prepares a session, so every party that
// knows the session knows the same pair. The program creates one store at start and hands it to
// the transports; nothing here is written anywhere.
//
// Limits: a ticket whose first field is not a decimal 32-bit number, or that lacks a field, is
// refused, so a ticket never has an empty challenge that an empty payload could match.
//
// Threads: loop thread only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kx::net {

class tAuthTicketStore {
 public:
  // Adds or replaces the ticket of the session named in its first field. False when the text is
  // not a ticket (see the header comment).
  bool Add(std::string_view ticket);
  void Remove(std::uint32_t session);

  // The whole text, the challenge or the response; empty when the session has no ticket.
  std::string Get(std::uint32_t session) const;
  std::string Challenge(std::uint32_t session) const;
  std::string Response(std::uint32_t session) const;

  // True when the session has a ticket and payload is its challenge. The comparison takes the
  // same time wherever the first difference lies.
  bool ChallengeMatches(std::uint32_t session, std::span<const std::uint8_t> payload) const;

 private:
  struct Ticket {
    std::string text;
    std::string challenge;
    std::string response;
  };
  std::unordered_map<std::uint32_t, Ticket> tickets_;
};

}  // namespace kx::net

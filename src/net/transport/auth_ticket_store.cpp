/*
 * Parses ticket texts into a session number, a challenge and a response, and keeps them keyed by
 * session, one per session. Lookups return copies or empty strings, and ChallengeMatches compares
 * a received payload with the stored challenge.
 */
#include "net/transport/auth_ticket_store.h"

#include <charconv>

namespace kx::net {

bool tAuthTicketStore::Add(std::string_view ticket) {
  const std::size_t first = ticket.find(';');
  if (first == std::string_view::npos) return false;
  const std::size_t second = ticket.find(';', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view number = ticket.substr(0, first);
  std::uint32_t session = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), session);
  // For "7;abc;xyz" the number is 7; "7x;a;b" fails the end check, ";a;b" is refused as well, and
  // a value above 4294967295 fails with an out-of-range error.
  if (error != std::errc() || end != number.data() + number.size() || number.empty()) {
    return false;
  }
  // The response is everything after the second semicolon, so it may itself contain semicolons.
  Ticket entry{std::string(ticket), std::string(ticket.substr(first + 1, second - first - 1)),
               std::string(ticket.substr(second + 1))};
  if (entry.challenge.empty() || entry.response.empty()) return false;
  tickets_[session] = std::move(entry);
  return true;
}

void tAuthTicketStore::Remove(std::uint32_t session) { tickets_.erase(session); }

std::string tAuthTicketStore::Get(std::uint32_t session) const {
  const auto it = tickets_.find(session);
  return it == tickets_.end() ? std::string() : it->second.text;
}

std::string tAuthTicketStore::Challenge(std::uint32_t session) const {
  const auto it = tickets_.find(session);
  return it == tickets_.end() ? std::string() : it->second.challenge;
}

std::string tAuthTicketStore::Response(std::uint32_t session) const {
  const auto it = tickets_.find(session);
  return it == tickets_.end() ? std::string() : it->second.response;
}

bool tAuthTicketStore::ChallengeMatches(std::uint32_t session,
                                        std::span<const std::uint8_t> payload) const {
  const auto it = tickets_.find(session);
  if (it == tickets_.end()) return false;
  const std::string& challenge = it->second.challenge;
  // A length difference returns at once; equal lengths are compared over every byte with no early
  // exit, OR-ing the XOR of each pair.
  if (payload.size() != challenge.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < payload.size(); ++i) {
    difference |= static_cast<unsigned char>(payload[i] ^ static_cast<std::uint8_t>(challenge[i]));
  }
  return difference == 0;
}

}  // namespace kx::net

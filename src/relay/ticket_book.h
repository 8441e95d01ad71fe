#pragma once
// TicketBook: the relay's admitted tickets, bounded. Every ticket the mediation service
// confirmed goes into the ticket store the hub answers challenges from; a relay runs for months,
// so the book keeps at most `limit` sessions and forgets the one registered longest ago when a
// new session comes. Registering a session again replaces its ticket and makes it the newest.
//
// Threads: loop thread only. The store must outlive the book.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string_view>
#include <unordered_map>

#include "net/transport/auth_ticket_store.h"

namespace kx::relay {

class TicketBook {
 public:
  static constexpr std::size_t kDefaultLimit = 100000;

  explicit TicketBook(net::tAuthTicketStore& store, std::size_t limit = kDefaultLimit);

  // False when the text is not a ticket (the store refuses it).
  bool Add(std::string_view ticket);

 private:
  net::tAuthTicketStore& store_;
  const std::size_t limit_;
  std::list<std::uint32_t> order_;  // oldest first
  std::unordered_map<std::uint32_t, std::list<std::uint32_t>::iterator> where_;
};

}  // namespace kx::relay

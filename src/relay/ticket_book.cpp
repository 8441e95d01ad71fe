/*
 * Mirrors the store with a recency list of session numbers: each accepted ticket moves its session
 * to the back of the list.
 */
#include "relay/ticket_book.h"

#include <iterator>
#include <string>

namespace kx::relay {

TicketBook::TicketBook(net::tAuthTicketStore& store, std::size_t limit)
    : store_(store), limit_(limit) {}

bool TicketBook::Add(std::string_view ticket) {
  if (!store_.Add(ticket)) return false;
  // The store accepted it, so the first field is the session number.
  const auto session =
      static_cast<std::uint32_t>(std::stoul(std::string(ticket.substr(0, ticket.find(';')))));
  if (auto it = where_.find(session); it != where_.end()) order_.erase(it->second);
  order_.push_back(session);
  where_[session] = std::prev(order_.end());
  // With limit 2 after sessions 5 and 6 are registered, adding 7 evicts 5 from both the store and
  // the book.
  while (order_.size() > limit_) {
    store_.Remove(order_.front());
    where_.erase(order_.front());
    order_.pop_front();
  }
  return true;
}

}  // namespace kx::relay

/*
 * Keeps the chains of one tunnel in a list ordered by last use, oldest first. Each use is moved to
 * the end, so pruning and eviction take from the front. FindOrCreate starts a chain for kNewChain
 * or finds one by the thousands of the number together with the same source. Append accepts only
 * the expected part of a chain, or a repeat of the part before it, and returns the number for the
 * next part. Expired chains are removed only when a new chain is made.
 */
#include "net/tunnel/chain_table.h"

#include <algorithm>

namespace kx::net::tunnel {

ChainTable::ChainTable(const platform::MonotonicClock& clock, platform::SecureRandom& random)
    : clock_(clock), random_(random) {}

ChainTable::~ChainTable() = default;

tChain* ChainTable::FindOrCreate(std::int64_t number, std::string_view source) {
  const std::int64_t now = clock_.MonotonicMs();
  if (number == kNewChain) {
    // The list is ordered by last use, so expired chains can only sit at the front.
    while (!chains_.empty() && now - chains_.front().last_use_ms > kExpiryMs) {
      chains_.pop_front();
    }
    const auto own = [source](const tChain& chain) { return chain.source == source; };
    if (static_cast<std::size_t>(std::count_if(chains_.begin(), chains_.end(), own)) >=
        kMaxChainsPerSource) {
      // This source is at its limit, so its least recently used chain makes room.
      chains_.erase(std::find_if(chains_.begin(), chains_.end(), own));
    } else if (chains_.size() >= kMaxChains) {
      // The table is full, so the least recently used chain of any source is evicted.
      chains_.pop_front();
    }
    chains_.push_back(tChain{FreshId(), 0, now, {}, std::string(source)});
    return &chains_.back();
  }
  if (number < 0) return nullptr;
  // Number 7002 looks for chain 7. The search runs from the newest end.
  const std::int64_t id = number / 1000;
  const auto it = std::find_if(chains_.rbegin(), chains_.rend(), [id, source](const tChain& c) {
    return c.id == id && c.source == source;
  });
  return it == chains_.rend() ? nullptr : &*it;
}

std::optional<std::int64_t> ChainTable::Append(tChain& chain, std::int64_t number,
                                               std::string_view data) {
  auto it = std::find_if(chains_.begin(), chains_.end(),
                         [&chain](const tChain& c) { return &c == &chain; });
  // A chain that is no longer in the table, for example one evicted or dropped, is refused.
  if (it == chains_.end()) return std::nullopt;
  std::int64_t part = number % 1000;
  // Part 999 is treated as part 0.
  if (part == 999) part = 0;
  // For chain 7 with lfd 2, number 7002 appends the data and returns 7003. Number 7001 is a repeat
  // and returns 7002 without appending. Any other part returns nothing.
  if (part == chain.lfd) {
    // Once a limit is exceeded, the whole chain is dropped, not only the part.
    if (chain.lfd >= kMaxParts || data.size() > kMaxTextChars - chain.text.size()) {
      Drop(it);
      return std::nullopt;
    }
    chain.text += data;
    ++chain.lfd;
  } else if (part + 1 != chain.lfd) {
    return std::nullopt;
  }
  chain.last_use_ms = clock_.MonotonicMs();
  // Moving the chain to the end keeps the list ordered by last use.
  chains_.splice(chains_.end(), chains_, it);
  return std::int64_t{chain.id} * 1000 + chain.lfd;
}

void ChainTable::Drop(std::list<tChain>::iterator it) { chains_.erase(it); }

std::int32_t ChainTable::FreshId() {
  // Draws again until the id is used by no chain in the table.
  for (;;) {
    const auto id = static_cast<std::int32_t>(random_.Below(kMaxChainId) + 1);
    const bool taken = std::any_of(chains_.begin(), chains_.end(),
                                   [id](const tChain& chain) { return chain.id == id; });
    if (!taken) return id;
  }
}

}  // namespace kx::net::tunnel

#pragma once
// ChainTable: the GET-only packets that arrive in several parts, on the server side of the
// tunnel. Each part names a number: 999 for the first part of a new packet, otherwise
// chain id * 1000 + the count of parts the chain held when the client sent it (999 counts as
// 0). The answer to a part is the chain id * 1000 + the count after it, which the client names
// in its next part. A part whose count does not match was sent before (its answer got lost) and
// is not appended again, but it is answered with the same number, so the client goes on.
//
// Limits, because the parts come from anyone who reaches the HTTP port:
// - Chain ids are drawn at random from 1..kMaxChainId and never repeat a live one, so a peer
//   cannot add parts to another peer's packet by counting.
// - A chain belongs to the source address that made it; parts from anywhere else find no
//   chain, and a part count other than the next or a repeat of the last reveals nothing
//   either, so a stranger cannot tell live chains from dead ones.
// - At most kMaxChains chains live at once, and kMaxChainsPerSource of one source. Making a
//   chain first drops those unused for more than kExpiryMs, then, when the source holds its
//   share, that source's least recently used one, else, when the table is full, the least
//   recently used one of all.
// - A chain holds at most kMaxTextChars characters (the text of kMaxPacketBytes bytes) and at
//   most kMaxParts parts; a part beyond either drops the chain and is refused.
// Chains are never listed to peers.
//
// Threads. Loop thread only (the clock and random source may be shared with other users).

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/secure_random.h"

namespace kx::net::tunnel {

struct tChain;

class ChainTable {
 public:
  static constexpr std::int64_t kNewChain = 999;
  static constexpr std::int32_t kMaxChainId = 999900;
  static constexpr std::int64_t kExpiryMs = 100000;
  static constexpr std::size_t kMaxChains = 256;
  static constexpr std::size_t kMaxChainsPerSource = 8;
  static constexpr std::size_t kMaxPacketBytes = 0xfff0;
  static constexpr std::size_t kMaxTextChars = (kMaxPacketBytes + 2) / 3 * 4 + 1;
  static constexpr std::int32_t kMaxParts = 998;

  // clock and random must outlive the table.
  ChainTable(const platform::MonotonicClock& clock, platform::SecureRandom& random);
  ~ChainTable();
  ChainTable(const ChainTable&) = delete;
  ChainTable& operator=(const ChainTable&) = delete;

  // kNewChain makes a chain (see the limits above); any other number finds the chain with id
  // number / 1000 that source made. nullptr when there is none. Valid until the next call that
  // changes the table.
  tChain* FindOrCreate(std::int64_t number, std::string_view source);

  // Appends data (already unshifted by the caller's letter) when number % 1000 equals the
  // chain's part count (999 counting as 0), marks the chain used and returns the number the
  // client names next; a repeat of the last part appended gets the same number without being
  // appended. Nothing when a limit is passed (the chain is then gone) or for any other part
  // count, which is answered as if the chain did not exist.
  std::optional<std::int64_t> Append(tChain& chain, std::int64_t number, std::string_view data);

  std::size_t Count() const { return chains_.size(); }

 private:
  void Drop(std::list<tChain>::iterator it);
  std::int32_t FreshId();

  const platform::MonotonicClock& clock_;
  platform::SecureRandom& random_;
  std::list<tChain> chains_;  // least recently used first
};

// One packet being put together.
struct tChain {
  std::int32_t id = 0;
  std::int32_t lfd = 0;  // parts appended
  std::int64_t last_use_ms = 0;
  std::string text;
  std::string source;  // the address that made it
};

}  // namespace kx::net::tunnel

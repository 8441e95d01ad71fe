// The consultant's cycle walk with every record handler behind it. Each input is cut into
// cycles at the two-byte lengths it starts with; they reach a connection whose handshake with
// an in-memory participant has passed, so the handlers behind the key check run too. The top
// bit of a length sends its cycle enciphered with the participant's cipher, the way function
// records must come after the check; without it the bytes go as they are, so plain cycles and,
// with a first byte 7, the decipher path of foreign bytes are exercised too.

#include <cstddef>
#include <cstdint>
#include <span>

#include "session/connection/testing/peer_pair.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kx::session::connection::testing::PeerPair;
  PeerPair pair;
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  pair.Exchange();
  std::span<const std::uint8_t> rest(data, size);
  while (rest.size() >= 2) {
    const std::size_t word = rest[0] | static_cast<std::size_t>(rest[1]) << 8;
    const PeerPair::Form form =
        (word & 0x8000) != 0 ? PeerPair::Form::kEnciphered : PeerPair::Form::kPlain;
    const std::size_t length = word & 0x7FFF;
    rest = rest.subspan(2);
    const std::size_t take = length < rest.size() ? length : rest.size();
    pair.SendAsParticipant(rest.first(take), form);
    if (pair.to_participant.last.size() > kx::session::connection::kMaxCycleBytes) {
      __builtin_trap();
    }
    rest = rest.subspan(take);
  }
  return 0;
}

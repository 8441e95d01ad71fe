#pragma once
// What the server side of the tunnel does with one complete HTTP request: the request table.
//
//   GET /cgi-bin/QTB<letter><script><number>=<data>.   a GET-only part
//     letter  "O".."Y" (tunnel_text.h); anything else, "A" included, is answered "6": the
//             chain listing is not served to peers.
//     script  "a.pl?" the last part: the packet is complete and is delivered;
//             "b.pl?" a middle part: answered "<HTML>CT=" + next number + "</HTML>";
//             any other name is answered "6".
//     number  1 to 9 decimal digits, then "=", else "6". 999 starts a packet; any other
//             number names a chain of the same source (chain_table.h). No such chain, or a
//             part count that is neither the next nor a repeat of the last: "7".
//     data    the characters after "=" as far as they belong to the alphabet, unshifted by the
//             letter. A packet whose text does not decode, or decodes to more than
//             ChainTable::kMaxPacketBytes, is answered "6" (alone) or "7" (a chain, which a
//             part beyond the chain limits also gets).
//   any other request (a POST above all)   its body is delivered as the packet, with the
//             method and request line beside it.
//
// Pure apart from the chain table; loop thread only, like the table.

#include <cstdint>
#include <span>
#include <string>

#include "net/tunnel/chain_table.h"
#include "net/tunnel/request_head.h"

namespace kx::net::tunnel {

struct TunnelAction {
  enum class Kind { kDeliver, kReply };
  Kind kind = Kind::kReply;
  // kDeliver: the packet, and whether the answer goes back in the GET-only form.
  std::string packet;
  bool get_only = false;
  // kReply: the body of a plain "200 OK" reply.
  std::string reply;
};

inline constexpr std::string_view kTunnelPrefix = "/cgi-bin/QTB";
inline constexpr std::string_view kReplyMalformed = "6";
inline constexpr std::string_view kReplyNoChain = "7";

// source: the peer's address, whose chains the request may use.
TunnelAction ServeTunnelRequest(ChainTable& chains, const RequestHead& head,
                                std::span<const std::uint8_t> body, std::string_view source);

}  // namespace kx::net::tunnel

/*
 * Turns one complete HTTP request of the tunnel into an action: a packet to deliver or a short
 * text reply. A GET whose target starts with the tunnel prefix is read at fixed offsets for
 * letter, script, part number and data, and may use the shared chain table under the peer's
 * source. Every other request delivers its body as it is.
 */
#include "net/tunnel/tunnel_request.h"

#include <cctype>
#include <string_view>

#include "net/tunnel/tunnel_text.h"

namespace kx::net::tunnel {

namespace {

// Offsets into the request target: the prefix fills 0..11, so in "/cgi-bin/QTBPa.pl?5=..." the
// letter 'P' sits at 12, "a.pl?" at 13..17 and the number starts at 18.
constexpr std::size_t kLetterAt = 12;
constexpr std::size_t kScriptAt = 13;
constexpr std::size_t kScriptChars = 5;
constexpr std::size_t kNumberAt = 18;
constexpr std::size_t kMaxNumberDigits = 9;
constexpr std::string_view kLastPart = "a.pl?";
constexpr std::string_view kMiddlePart = "b.pl?";

TunnelAction Reply(std::string_view text) {
  TunnelAction action;
  action.reply = std::string(text);
  return action;
}

TunnelAction DeliverGetOnly(std::string packet) {
  TunnelAction action;
  action.kind = TunnelAction::Kind::kDeliver;
  action.packet = std::move(packet);
  action.get_only = true;
  return action;
}

TunnelAction ServeGetOnly(ChainTable& chains, std::string_view line, std::string_view source) {
  if (line.size() < kNumberAt) return Reply(kReplyMalformed);
  const char letter = line[kLetterAt];
  if (letter < kFirstLetter || letter > kLastLetter) return Reply(kReplyMalformed);
  const std::string_view script = line.substr(kScriptAt, kScriptChars);
  const bool last = script == kLastPart;
  if (!last && script != kMiddlePart) return Reply(kReplyMalformed);

  std::size_t pos = kNumberAt;
  std::int64_t number = 0;
  // At most nine digits are read, so the value cannot overflow; a tenth digit stops the loop and
  // then fails the '=' test below.
  while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos])) &&
         pos - kNumberAt < kMaxNumberDigits) {
    number = number * 10 + (line[pos] - '0');
    ++pos;
  }
  if (pos == kNumberAt || pos >= line.size() || line[pos] != '=') return Reply(kReplyMalformed);
  const std::string_view rest = line.substr(pos + 1);
  // Only the leading alphabet characters count as data, and the rest is dropped; under 'O'
  // UnshiftForLetter leaves the text unchanged.
  const std::string data = UnshiftForLetter(rest.substr(0, AlphabetPrefixLength(rest)), letter);

  // The last script with the new-chain number is a whole packet in one request and never touches
  // the chain table.
  if (last && number == ChainTable::kNewChain) {
    auto packet = TunnelDecode(data, ChainTable::kMaxPacketBytes);
    if (!packet) return Reply(kReplyMalformed);
    return DeliverGetOnly(std::move(*packet));
  }
  tChain* chain = chains.FindOrCreate(number, source);
  if (chain == nullptr) return Reply(kReplyNoChain);
  const auto next = chains.Append(*chain, number, data);
  if (!next) return Reply(kReplyNoChain);
  if (!last) return Reply("<HTML>CT=" + std::to_string(*next) + "</HTML>");
  // The last part decodes the chain's text rather than this part's data, and a decode failure here
  // answers kReplyNoChain, unlike the single-request case.
  auto packet = TunnelDecode(chain->text, ChainTable::kMaxPacketBytes);
  if (!packet) return Reply(kReplyNoChain);
  return DeliverGetOnly(std::move(*packet));
}

}  // namespace

TunnelAction ServeTunnelRequest(ChainTable& chains, const RequestHead& head,
                                std::span<const std::uint8_t> body, std::string_view source) {
  if (head.method == "GET" && head.request_line.starts_with(kTunnelPrefix)) {
    return ServeGetOnly(chains, head.request_line, source);
  }
  TunnelAction action;
  action.kind = TunnelAction::Kind::kDeliver;
  action.packet.assign(reinterpret_cast<const char*>(body.data()), body.size());
  return action;
}

}  // namespace kx::net::tunnel

#pragma once
// The HTTP answers of the tunnel's server side. Every answer is "HTTP/1.1", carries
// "Cache-Control: no-cache" and "Pragma: no-cache", and is the last thing on its connection.
//
// Pure functions; any thread.

#include <span>
#include <string>
#include <string_view>

namespace kx::net::tunnel {

inline constexpr std::string_view kGetOnlyAnswerStart = "<HTML>Ho<br>";
inline constexpr std::string_view kGetOnlyAnswerEnd = "<br>hoh</HTML>";

// A plain reply: status (e.g. "200 OK") and an HTML body.
std::string BuildTextReply(std::string_view body, std::string_view status);

// The answer to a delivered packet, as header and body. GET-only: the body is
// kGetOnlyAnswerStart + tunnel text of the packet + kGetOnlyAnswerEnd as "text/html";
// otherwise the packet itself as "application/octet-stream".
struct PacketAnswer {
  std::string head;
  std::string body;
};
PacketAnswer BuildPacketAnswer(std::span<const std::uint8_t> packet, bool get_only);

}  // namespace kx::net::tunnel

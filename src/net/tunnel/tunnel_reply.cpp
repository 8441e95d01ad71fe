/*
 * Builds the HTTP responses of the tunnel's server side. One shared header builder sets the
 * status, the content type, the exact body length and the two no-cache fields. The public builders
 * pair that header with a body: plain HTML text, the packet's tunnel text wrapped between the two
 * fixed markers, or the raw packet bytes.
 */
#include "net/tunnel/tunnel_reply.h"

#include "net/tunnel/tunnel_text.h"

namespace kx::net::tunnel {

namespace {

// Content-Length is the length passed in, so each caller passes the size of the exact body it
// sends after this header; the empty line at the end closes the header block.
std::string Header(std::string_view status, std::string_view type, std::size_t length) {
  std::string head = "HTTP/1.1 ";
  head += status;
  head += "\r\nContent-Type: ";
  head += type;
  head += "\r\nContent-Length: " + std::to_string(length) + "\r\n";
  head += "Cache-Control: no-cache\r\nPragma: no-cache\r\n\r\n";
  return head;
}

}  // namespace

std::string BuildTextReply(std::string_view body, std::string_view status) {
  return Header(status, "text/html", body.size()) + std::string(body);
}

PacketAnswer BuildPacketAnswer(std::span<const std::uint8_t> packet, bool get_only) {
  const std::string_view bytes(reinterpret_cast<const char*>(packet.data()), packet.size());
  PacketAnswer answer;
  if (get_only) {
    answer.body =
        std::string(kGetOnlyAnswerStart) + TunnelEncode(bytes) + std::string(kGetOnlyAnswerEnd);
    answer.head = Header("200 OK", "text/html", answer.body.size());
  } else {
    answer.body = std::string(bytes);
    answer.head = Header("200 OK", "application/octet-stream", answer.body.size());
  }
  return answer;
}

}  // namespace kx::net::tunnel

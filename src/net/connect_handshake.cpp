/*
 * Builds the CONNECT request that asks an HTTP proxy for a tunnel, and reads the proxy's answer
 * header from whatever bytes have arrived so far. ParseConnectReply is given the whole received
 * buffer each time. It scans complete lines up to the first empty one and checks the first line as
 * a status line. Until the empty line arrives it reports kNeedMore, unless the bytes already show
 * that no valid answer can follow.
 */
#include "net/connect_handshake.h"

#include "foundation/mime_base64.h"
#include "foundation/win1252.h"

namespace kx::net {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "HTTP/d.d ddd" followed by the end or a blank: the status, else -1.
int ParseStatusLine(std::string_view line) {
  constexpr std::string_view kPrefix = "HTTP/";
  // At least 12 characters are needed: "HTTP/", a digit, ".", a digit, a blank and three status
  // digits. For example "HTTP/1.1 200 OK" gives 200.
  if (line.size() < 12 || line.substr(0, kPrefix.size()) != kPrefix) return -1;
  if (!IsDigit(line[5]) || line[6] != '.' || !IsDigit(line[7]) || line[8] != ' ') return -1;
  if (!IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11])) return -1;
  // After the three digits only the end of the line or a blank may follow, so "HTTP/1.1 2000" is
  // refused.
  if (line.size() > 12 && line[12] != ' ') return -1;
  return (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
}

std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool IsPlainHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (const char c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-' ||
                       c == '.' || c == '_';
    if (!plain) return false;
  }
  return true;
}

std::string BuildConnectRequest(std::string_view host, std::uint16_t port, std::string_view user,
                                std::string_view password) {
  const std::string target = std::string(host) + ":" + std::to_string(port);
  std::string request = "CONNECT " + target + " HTTP/1.1\r\n";
  request += "Host: " + target + "\r\n";
  if (!user.empty()) {
    // User and password are joined with ":" and turned into Windows-1252 bytes before the Base64
    // step.
    const std::string credentials =
        foundation::Utf8ToWin1252(std::string(user) + ":" + std::string(password));
    request += "Proxy-Authorization: Basic " +
               foundation::MimeBase64Encode(credentials, foundation::MimeBase64Alphabet::kMime) +
               "\r\n";
  }
  request += "\r\n";
  return request;
}

ConnectReply ParseConnectReply(std::string_view received) {
  ConnectReply reply;
  // Only the first kMaxReplyHeaderBytes bytes are scanned, so a header line that ends past that
  // limit is never seen.
  const std::string_view window = received.substr(0, kMaxReplyHeaderBytes);
  std::size_t line_start = 0;
  for (;;) {
    const std::size_t line_end = window.find('\n', line_start);
    if (line_end == std::string_view::npos) break;
    const std::string_view line = WithoutCr(window.substr(line_start, line_end - line_start));
    // The first complete line decides at once: if it is not a status line, the reply is malformed
    // and code goes back to 0.
    if (line_start == 0) {
      reply.code = ParseStatusLine(line);
      if (reply.code < 0) {
        reply.code = 0;
        reply.status = ConnectReply::Status::kMalformed;
        return reply;
      }
      reply.first_line = line;
    } else if (line.empty()) {
      // This counts up to and including this empty line's LF, so received.substr(header_bytes) is
      // the first tunnel data.
      reply.header_bytes = line_end + 1;
      reply.status = reply.code >= 200 && reply.code <= 299 ? ConnectReply::Status::kEstablished
                                                            : ConnectReply::Status::kRefused;
      return reply;
    }
    line_start = line_end + 1;
  }
  // A status line must look like one from its first bytes, so junk is refused early.
  constexpr std::string_view kPrefix = "HTTP/";
  const std::string_view start = window.substr(0, kPrefix.size());
  // The header is still incomplete here. It is malformed when the bytes so far cannot begin
  // "HTTP/" ("HT" passes, "HX" fails), or when 16384 or more bytes came without an empty line.
  // Otherwise it stays kNeedMore.
  if (start != kPrefix.substr(0, start.size()) || received.size() >= kMaxReplyHeaderBytes) {
    reply.status = ConnectReply::Status::kMalformed;
  }
  // first_line is only reported once the header is complete.
  reply.first_line = {};
  return reply;
}

}  // namespace kx::net

#pragma once
// The texts of a CONNECT through an HTTP proxy: the request that asks the proxy for a tunnel,
// and the reading of the proxy's answer header. Text in, text out; tcp_via_proxy_client_sock.h
// uses them on the wire.
//
// Request:
//   CONNECT <host>:<port> HTTP/1.1 CR LF
//   Host: <host>:<port> CR LF
//   Proxy-Authorization: Basic <Base64 of user ":" password> CR LF   (when a user is set)
//   CR LF
// The credentials are sent as their Windows-1252 bytes in standard Base64 ("+" and "/").
//
// Answer: a status line "HTTP/<d>.<d> <3 digits>[ <reason>]", header lines, and an empty line
// (lines may end in CR LF or LF alone). Only a 2xx status opens the tunnel; every byte after
// the empty line already belongs to the tunnel. A header longer than kMaxReplyHeaderBytes is
// refused, so a proxy cannot make us buffer without end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kx::net {

inline constexpr std::size_t kMaxReplyHeaderBytes = 16384;

// True for a host that may appear in the request line: 1 to 253 characters, each a letter,
// digit, "-", "." or "_". Anything else could change what the proxy reads.
bool IsPlainHostName(std::string_view host);

// The request; host must pass IsPlainHostName. An empty user sends no credentials.
std::string BuildConnectRequest(std::string_view host, std::uint16_t port, std::string_view user,
                                std::string_view password);

struct ConnectReply {
  enum class Status {
    kNeedMore,     // the header is not complete yet
    kEstablished,  // 2xx: the tunnel is open
    kRefused,      // a well-formed answer with another status
    kMalformed,    // not an HTTP answer, or a header that is too long
  };
  Status status = Status::kNeedMore;
  int code = 0;                  // the HTTP status, when one was read
  std::size_t header_bytes = 0;  // kEstablished/kRefused: length of the header, empty line included
  std::string_view first_line;   // the status line without its line end, once complete
};

// Reads the answer from the bytes received so far (the whole buffer each time).
ConnectReply ParseConnectReply(std::string_view received);

}  // namespace kx::net

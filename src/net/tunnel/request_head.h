#pragma once
// Reading the header of one HTTP request that arrives on the tunnel port, from the bytes
// buffered so far. Bytes in, verdict out: no sockets or threads.
//
// The header ends with the first CR LF CR LF. The method is the text up to the first blank,
// upper-cased; the request line is the rest of the first line. "Content-Length:" (any case)
// gives the body length; the text after it up to CR must be a non-negative number, and no
// such field means no body.
//
// Limits: a header that has not ended within kMaxHeaderBytes is kHeaderTooLarge; a body that
// would take the request beyond kMaxRequestBytes is kRequestTooLarge. Both are found from the
// header alone, before the body is buffered, so an announced length never makes anyone
// allocate it.

#include <cstddef>
#include <span>
#include <string>

#include "net/frame_format.h"

namespace kx::net::tunnel {

struct RequestHead {
  std::string method;
  std::string request_line;
  std::size_t header_bytes = 0;  // up to and including CR LF CR LF
  std::size_t body_bytes = 0;
};

enum class HeadStatus {
  kNeedMore,         // the header has not ended yet
  kComplete,         // head is filled in
  kHeaderTooLarge,   // no end within kMaxHeaderBytes
  kBadLength,        // Content-Length is not a non-negative number
  kRequestTooLarge,  // header and body would exceed kMaxRequestBytes
};

inline constexpr std::size_t kMaxHeaderBytes = 0x4000;
// A request carries one packet, which no sender makes longer than a frame body; anything
// beyond that is only memory an attacker asks us to hold.
inline constexpr std::size_t kMaxRequestBytes = kMaxHeaderBytes + kMaxBodyBytes;

struct HeadScan {
  HeadStatus status = HeadStatus::kNeedMore;
  RequestHead head;
};

HeadScan ScanRequestHead(std::span<const std::uint8_t> buffered);

}  // namespace kx::net::tunnel

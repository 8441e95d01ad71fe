/*
 * Scans the buffered start of a request. It finds the header end within the first kMaxHeaderBytes,
 * takes the method and request line from the first line, and reads the first "content-length:"
 * found by a case-blind search. The total is checked against kMaxRequestBytes from the header
 * alone. The caller scans again after each new read until the status is no longer kNeedMore.
 */
#include "net/tunnel/request_head.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "foundation/int_text.h"
#include "foundation/text_trim.h"

namespace kx::net::tunnel {

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthField = "content-length:";

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

HeadScan ScanRequestHead(std::span<const std::uint8_t> buffered) {
  const std::string_view all(reinterpret_cast<const char*>(buffered.data()), buffered.size());
  // Only the first kMaxHeaderBytes are searched, so a found header always fits within
  // kMaxHeaderBytes, and the header-size check further down never underflows.
  const std::size_t end = all.substr(0, kMaxHeaderBytes).find(kHeaderEnd);
  if (end == std::string_view::npos) {
    return {all.size() >= kMaxHeaderBytes ? HeadStatus::kHeaderTooLarge : HeadStatus::kNeedMore,
            {}};
  }
  const std::string_view header = all.substr(0, end + kHeaderEnd.size());
  HeadScan scan;
  RequestHead& head = scan.head;
  head.header_bytes = header.size();

  const std::string_view first_line = header.substr(0, header.find('\r'));
  const std::size_t blank = first_line.find(' ');
  // With no blank, the whole first line becomes the method and request_line stays empty.
  head.method = std::string(first_line.substr(0, blank));
  for (char& c : head.method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (blank != std::string_view::npos)
    head.request_line = std::string(first_line.substr(blank + 1));

  const std::string lower = Lower(header);
  // Lower-casing keeps every position, so an offset found in lower also slices the original
  // header.
  const std::size_t field = lower.find(kLengthField);
  if (field != std::string::npos) {
    const std::size_t from = field + kLengthField.size();
    // A CR is always found, since the header ends with CR LF CR LF.
    const std::string_view value = header.substr(from, header.find('\r', from) - from);
    const auto length = foundation::TryStrToInt(foundation::TrimBlanks(value));
    // "Content-Length: -5" or "abc" gives kBadLength; a valid length is only stored after this
    // check.
    if (!length || *length < 0) return {HeadStatus::kBadLength, {}};
    head.body_bytes = static_cast<std::size_t>(*length);
  }
  // As a subtraction this cannot overflow: header_bytes is at most kMaxHeaderBytes, which is below
  // kMaxRequestBytes.
  if (head.body_bytes > kMaxRequestBytes - head.header_bytes) {
    return {HeadStatus::kRequestTooLarge, {}};
  }
  scan.status = HeadStatus::kComplete;
  return scan;
}

}  // namespace kx::net::tunnel

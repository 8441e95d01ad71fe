/*
 * Splits an address text in one left-to-right pass. ReadUpTo moves the shared position to the next
 * stop character, and each mark character picks the field that the following piece fills.
 */
#include "net/address_parser.h"

namespace kx::net {

tAddressParser::tAddressParser(std::string_view text) : source_(text) {
  host_ = ReadUpTo(":/(<");
  int angle_pieces = 0;
  while (position_ < source_.size()) {
    const char mark = source_[position_++];
    if (mark == ':') {
      const std::size_t start = position_;
      // Example: "host:80x" gives port text "80", and then "x" ends the parse.
      while (position_ < source_.size() && source_[position_] >= '0' && source_[position_] <= '9') {
        ++position_;
      }
      port_text_ = source_.substr(start, position_ - start);
    } else if (mark == '/') {
      protocol_text_ = ReadUpTo("<(");
    } else if (mark == '(') {
      flags_text_ = ReadUpTo(")");
      has_flags_ = true;
      // Steps past the closing ")", or past the end when it is missing, which ends the loop.
      ++position_;
    } else if (mark == '<' && angle_pieces < 2) {
      (angle_pieces++ == 0 ? comment_ : tag_) = ReadUpTo(">");
      ++position_;
    } else {
      break;
    }
  }
}

std::string_view tAddressParser::ReadUpTo(std::string_view stops) {
  const std::size_t start = position_;
  const std::size_t end = source_.find_first_of(stops, start);
  position_ = end == std::string_view::npos ? source_.size() : end;
  return source_.substr(start, position_ - start);
}

}  // namespace kx::net

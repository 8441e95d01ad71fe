#pragma once
// tAddressParser: splits the text form of a tSocketAddress (socket_address.h) into its pieces,
// without judging them; tSocketAddress turns the pieces into values.
//
//   host [":" port] ["/" protocol] ["(" flags ")"] ["<" comment ">"] ["<" tag ">"]
//
// The host runs up to the first ":", "/", "(" or "<". Then, while text remains, a ":" starts
// the port (decimal digits), a "/" the protocol name (up to "<", "(" or the end), a "(" the
// flags (up to ")"), a "<" the comment and a second "<" the tag (each up to ">"); a missing
// closing character takes the rest of the text. Any other character ends the parse; what
// follows it is ignored.

#include <string>
#include <string_view>

namespace kx::net {

class tAddressParser {
 public:
  explicit tAddressParser(std::string_view text);

  const std::string& Host() const { return host_; }
  const std::string& PortText() const { return port_text_; }
  const std::string& ProtocolText() const { return protocol_text_; }
  const std::string& FlagsText() const { return flags_text_; }
  bool HasFlags() const { return has_flags_; }
  const std::string& Comment() const { return comment_; }
  const std::string& Tag() const { return tag_; }

 private:
  // The text from the position up to the first of stops (or the end); the position moves there.
  std::string_view ReadUpTo(std::string_view stops);

  std::string_view source_;
  std::size_t position_ = 0;
  std::string host_;
  std::string port_text_;
  std::string protocol_text_;
  std::string flags_text_;
  bool has_flags_ = false;
  std::string comment_;
  std::string tag_;
};

}  // namespace kx::net

#pragma once
// tSocketAddress: a server the program may connect to (a communication server or a proxy), as
// the mediation server sends it, the log shows it and the settings keep it. A value object;
// copies are independent.
//
// Text form (also the object's serialisation):
//   host, then ":" port when the port is not 0, "/" and the protocol name ("TCP", "HTTP") when
//   there is a protocol, "(" flags ")" when the flags are not 0, "<" comment ">" when there is
//   a comment, and "<" tag ">" when there is a tag (with "<>" for an empty comment before it,
//   so the tag reads back as the tag). Example: 10.0.0.5:443/TCP(17).
// Reading (address_parser.h has the grammar) refuses a port above 65535 and flags that are not
// a 32-bit number; an unknown protocol name reads as no protocol. Every address written reads
// back equal, as long as host, comment and tag hold none of the form's marks (":/(<" in the
// host, ">" in comment and tag).
//
// Flags (set by the mediation server): bit 1 steers the caller's choice and, with HTTP, marks
// the server's own HTTP service; addresses with bit 8, 16 or 32 are not for sessions.
//
// The host "*" stands for the system's own proxy configuration and has no IPv4 value.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/s_object.h"

namespace kx::net {

enum class tProtokoll : std::uint8_t { proto_noProto = 0, TCP = 1, HTTP = 2 };

std::string_view ToString(tProtokoll protocol);

class tSocketAddress final : public foundation::TSObject {
 public:
  static constexpr std::int32_t kFlagPreferred = 1;
  static constexpr std::int32_t kFlagsNotForSession = 8 | 16 | 32;

  tSocketAddress() = default;
  tSocketAddress(std::string host, std::int32_t flags, tProtokoll protocol, std::uint16_t port);
  // The host is the address's dotted text.
  tSocketAddress(std::uint32_t ipv4, std::int32_t flags, tProtokoll protocol, std::uint16_t port);

  // Reads the text form. Throws foundation::EParseException for a port above 65535,
  // foundation::EConvertError for flags that are not a number.
  static std::unique_ptr<tSocketAddress> CreateFromString(std::string_view text);
  static tSocketAddress FromText(std::string_view text);

  std::string SaveToString() const override { return Text(); }
  std::unique_ptr<foundation::TSObject> Clone() const override;
  std::string DisplayText() const override { return Text(); }
  std::string Text() const;

  const std::string& HostText() const { return host_; }
  // The host as an address when it is a dotted address.
  std::optional<std::uint32_t> Ipv4() const { return ipv4_; }
  std::uint16_t Port() const { return port_; }
  tProtokoll Protocol() const { return protocol_; }
  std::int32_t Flags() const { return flags_; }
  const std::string& Comment() const { return comment_; }
  const std::string& Tag() const { return tag_; }
  void SetComment(std::string comment) { comment_ = std::move(comment); }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  // The host's first IPv4 address as dotted text, or "255.255.255.255" when it does not
  // resolve. Blocks while the system looks a name up: never call it on the loop thread.
  std::string DottedAddress() const;

  friend bool operator==(const tSocketAddress& a, const tSocketAddress& b) {
    return a.host_ == b.host_ && a.ipv4_ == b.ipv4_ && a.port_ == b.port_ &&
           a.protocol_ == b.protocol_ && a.flags_ == b.flags_ && a.comment_ == b.comment_ &&
           a.tag_ == b.tag_;
  }

 private:
  std::string host_;
  std::optional<std::uint32_t> ipv4_;
  std::uint16_t port_ = 0;
  tProtokoll protocol_ = tProtokoll::proto_noProto;
  std::int32_t flags_ = 0;
  std::string comment_;
  std::string tag_;
};

}  // namespace kx::net

/*
 * Reads and writes the text form of a server address and resolves its host to dotted IPv4 text.
 * FromText takes the pieces that tAddressParser splits out and converts the flags, the protocol
 * name and the port. It then builds the value through the string constructor, which also parses
 * the host as a dotted address; CreateFromString only wraps that result in a unique_ptr. Text
 * writes the pieces back in the order the parser reads them, and DottedAddress uses the parsed
 * IPv4 value before trying a look-up.
 */
#include "net/socket_address.h"

#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "net/address_parser.h"
#include "net/ipv4_address.h"
#include "net/url_host.h"

namespace kx::net {

namespace {

constexpr std::string_view kUnresolved = "255.255.255.255";

// The match is exact and case-sensitive, so "tcp" or any other name gives proto_noProto rather
// than an error.
tProtokoll ProtokollFromName(std::string_view name) {
  if (name == "TCP") return tProtokoll::TCP;
  if (name == "HTTP") return tProtokoll::HTTP;
  return tProtokoll::proto_noProto;
}

// The range is checked after each digit, so the uint32 never overflows: "70000" throws at its
// fifth digit. An empty run gives 0, the same as no port.
std::uint16_t PortFromDigits(std::string_view digits) {
  std::uint32_t port = 0;
  for (const char digit : digits) {
    port = port * 10 + static_cast<std::uint32_t>(digit - '0');
    if (port > 65535)
      throw foundation::EParseException("port out of range: " + std::string(digits));
  }
  return static_cast<std::uint16_t>(port);
}

}  // namespace

std::string_view ToString(tProtokoll protocol) {
  switch (protocol) {
    case tProtokoll::proto_noProto:
      return "proto_noProto";
    case tProtokoll::TCP:
      return "TCP";
    case tProtokoll::HTTP:
      return "HTTP";
  }
  return "proto_noProto";
}

// ipv4_ is parsed from host_ after the move, which works because host_ is declared before ipv4_. A
// dotted host gets its numeric value; "*" or a name gets none.
tSocketAddress::tSocketAddress(std::string host, std::int32_t flags, tProtokoll protocol,
                               std::uint16_t port)
    : host_(std::move(host)),
      ipv4_(ParseDottedIpv4(host_)),
      port_(port),
      protocol_(protocol),
      flags_(flags) {}

tSocketAddress::tSocketAddress(std::uint32_t ipv4, std::int32_t flags, tProtokoll protocol,
                               std::uint16_t port)
    : tSocketAddress(DottedIpv4(ipv4), flags, protocol, port) {}

std::unique_ptr<tSocketAddress> tSocketAddress::CreateFromString(std::string_view text) {
  return std::make_unique<tSocketAddress>(FromText(text));
}

tSocketAddress tSocketAddress::FromText(std::string_view text) {
  const tAddressParser parser(text);
  // Without flags text the flags are 0; otherwise StrToInt throws for text that is not a number.
  const std::int32_t flags = parser.HasFlags() ? foundation::StrToInt(parser.FlagsText()) : 0;
  tSocketAddress address(parser.Host(), flags, ProtokollFromName(parser.ProtocolText()),
                         PortFromDigits(parser.PortText()));
  // Comment and tag are not constructor parameters, so they are set on the built value.
  address.comment_ = parser.Comment();
  address.tag_ = parser.Tag();
  return address;
}

std::unique_ptr<foundation::TSObject> tSocketAddress::Clone() const {
  return std::make_unique<tSocketAddress>(*this);
}

std::string tSocketAddress::Text() const {
  std::string text = host_;
  if (port_ != 0) text += ":" + std::to_string(port_);
  if (protocol_ != tProtokoll::proto_noProto) text += "/" + std::string(ToString(protocol_));
  if (flags_ != 0) text += "(" + foundation::IntToStr(flags_) + ")";
  if (!comment_.empty() || !tag_.empty()) text += "<" + comment_ + ">";
  if (!tag_.empty()) text += "<" + tag_ + ">";
  return text;
}

std::string tSocketAddress::DottedAddress() const {
  if (ipv4_) return DottedIpv4(*ipv4_);
  try {
    const std::vector<std::string> addresses = GetIpAdressListFromUrl("http://" + host_);
    if (!addresses.empty()) return addresses.front();
  } catch (const EUrlException&) {
  }
  return std::string(kUnresolved);
}

}  // namespace kx::net

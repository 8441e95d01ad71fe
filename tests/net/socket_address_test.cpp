/*
 * Checks the text form of socket addresses and the parser behind it. An address is a host, then
 * optional :port, /protocol, (flags), <comment> and <tag> pieces. Each form must parse and print
 * back to the same text. The tests also read each piece, build addresses from numbers, and show
 * how bad pieces either throw or end the parse early. A last test covers the strict dotted IPv4
 * parser that the Ipv4 accessor relies on.
 */
#include "net/socket_address.h"

#include <gtest/gtest.h>

#include "foundation/parse_errors.h"
#include "net/ipv4_address.h"

namespace kx::net {
namespace {

TEST(SocketAddressTest, TextFormRoundTrips) {
  // Each text makes two trips: parse then print must give the same characters, and the saved
  // string must parse to an equal address. The list includes the wildcard host * and the empty
  // string, and "kx.example.com<><via Proxy>" keeps an empty comment ahead of the tag.
  for (const char* text : {
           "1.2.3.4:80/HTTP(1)<x>",
           "10.0.0.5:443/TCP(17)",
           "kx.example.com",
           "kx.example.com:2000",
           "kx.example.com/TCP",
           "kx.example.com(-8)",
           "kx.example.com<a comment>",
           "kx.example.com:80<c><via Proxy>",
           "kx.example.com<><via Proxy>",
           "*:8080",
           "",
       }) {
    const tSocketAddress address = tSocketAddress::FromText(text);
    EXPECT_EQ(address.Text(), text);
    EXPECT_EQ(tSocketAddress::FromText(address.SaveToString()), address) << text;
  }
}

TEST(SocketAddressTest, ReadsEachPiece) {
  // One text carries every piece, so each accessor is checked against a known part; the second
  // angle group becomes the tag.
  const tSocketAddress address = tSocketAddress::FromText("10.0.0.5:443/TCP(17)<relay><tag>");
  EXPECT_EQ(address.HostText(), "10.0.0.5");
  EXPECT_EQ(address.Ipv4(), ParseDottedIpv4("10.0.0.5"));
  EXPECT_EQ(address.Port(), 443);
  EXPECT_EQ(address.Protocol(), tProtokoll::TCP);
  EXPECT_EQ(address.Flags(), 17);
  EXPECT_EQ(address.Comment(), "relay");
  EXPECT_EQ(address.Tag(), "tag");
}

TEST(SocketAddressTest, HostAloneHasNoPortProtocolOrFlags) {
  const tSocketAddress address = tSocketAddress::FromText("kx.example.com");
  EXPECT_EQ(address.Port(), 0);
  EXPECT_EQ(address.Protocol(), tProtokoll::proto_noProto);
  EXPECT_EQ(address.Flags(), 0);
  EXPECT_FALSE(address.Ipv4().has_value());
  // The wildcard host is not an IPv4 address either.
  EXPECT_FALSE(tSocketAddress::FromText("*").Ipv4().has_value());
}

TEST(SocketAddressTest, BuildsFromValues) {
  // The number 0x0A000005 prints as 10.0.0.5. With flags 0, as in the named case, no (flags) piece
  // is printed.
  const tSocketAddress address(0x0A000005u, 17, tProtokoll::TCP, 443);
  EXPECT_EQ(address.Text(), "10.0.0.5:443/TCP(17)");
  const tSocketAddress named("relay.example", 0, tProtokoll::HTTP, 80);
  EXPECT_EQ(named.Text(), "relay.example:80/HTTP");
  const auto clone = named.Clone();
  EXPECT_EQ(clone->SaveToString(), "relay.example:80/HTTP");
}

TEST(SocketAddressHostileTest, RefusesOrStopsOnBadPieces) {
  // A port that is out of range throws a parse error, while bad flag text throws a conversion
  // error, so a caller that catches only one kind misses the other.
  EXPECT_THROW(tSocketAddress::FromText("h:65536"), foundation::EParseException);
  EXPECT_THROW(tSocketAddress::FromText("h:99999999999999999999"), foundation::EParseException);
  EXPECT_THROW(tSocketAddress::FromText("h(abc)"), foundation::EConvertError);
  EXPECT_THROW(tSocketAddress::FromText("h(99999999999)"), foundation::EConvertError);
  // An unknown protocol name gives proto_noProto instead of throwing.
  EXPECT_EQ(tSocketAddress::FromText("h/FTP").Protocol(), tProtokoll::proto_noProto);
  // Anything unexpected ends the parse; what was read stands.
  const tSocketAddress stopped = tSocketAddress::FromText("h:80x/TCP");
  EXPECT_EQ(stopped.Port(), 80);
  EXPECT_EQ(stopped.Protocol(), tProtokoll::proto_noProto);
  // Unclosed pieces take the rest of the text.
  EXPECT_EQ(tSocketAddress::FromText("h<open").Comment(), "open");
  // Port 0 counts as no port, so it drops out of the text.
  EXPECT_EQ(tSocketAddress::FromText("h:0").Text(), "h");
}

TEST(Ipv4AddressTest, AcceptsOnlyTheFourPartDecimalForm) {
  EXPECT_EQ(ParseDottedIpv4("127.0.0.1"), 0x7F000001u);
  EXPECT_EQ(ParseDottedIpv4("255.255.255.255"), 0xFFFFFFFFu);
  // The rejected forms include wrong part counts, parts over 255, hex, leading zeros, padding, a
  // port suffix and plain names; no name lookup is tried.
  for (const char* name : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "0x7f.0.0.1", "01.2.3.4",
                           " 1.2.3.4", "1.2.3.4 ", "localhost", "1.2.3.4:80"}) {
    EXPECT_FALSE(ParseDottedIpv4(name).has_value()) << name;
  }
  EXPECT_EQ(DottedIpv4(0xC0A80001u), "192.168.0.1");
}

}  // namespace
}  // namespace kx::net

// The transport packet codec and the ticket store, fed with valid and hostile bytes.

#include "net/transport/transport_packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/wire_code.h"
#include "net/caller/caller_error.h"
#include "net/transport/auth_ticket_store.h"

namespace kx::net {
namespace {

// Checks the packet codec against exact bytes and against damaged bodies, the KnownCode lookup of
// error numbers, and the ticket store's parsing and lookups. EncodePacket builds a header plus
// payload. DecodePacket returns a verdict together with the packet, and every refused body must
// come back with an empty payload. Bytes turns literal text into the byte vectors that both the
// codec and ChallengeMatches take.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(TransportPacketTest, EncodesTheHeaderLittleEndianAndDecodesItBack) {
  const auto payload = Bytes("abc");
  const auto body = EncodePacket(1003, 0x01020304, payload);
  // The bytes are: magic QTTP; command 1003 = 0x03EB written as EB 03 00 00; the connection id
  // reversed as 04 03 02 01; and payload length 3 as the two bytes 03 00. That makes a 14-byte
  // header in front of abc.
  const std::vector<std::uint8_t> expected = {'Q', 'T', 'T', 'P', 0xEB, 0x03, 0,   0,  4,
                                              3,   2,   1,   3,   0,    'a',  'b', 'c'};
  EXPECT_EQ(body, expected);
  const DecodedPacket decoded = DecodePacket(body);
  ASSERT_EQ(decoded.verdict, PacketVerdict::kPacket);
  EXPECT_EQ(decoded.packet.command, 1003u);
  EXPECT_EQ(decoded.packet.connection_id, 0x01020304u);
  EXPECT_EQ(std::vector<std::uint8_t>(decoded.packet.payload.begin(), decoded.packet.payload.end()),
            payload);
}

TEST(TransportPacketTest, RefusesHostileBodies) {
  const auto valid = EncodePacket(1, 7, Bytes("xy"));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> body;
    PacketVerdict verdict;
  };
  // Each body starts as a copy, or a prefix, of a valid 16-byte packet (14-byte header plus the
  // payload xy). The lines below then damage cases 3 to 5 by index, so the order of this list
  // matters.
  std::vector<Case> cases = {
      {"empty", {}, PacketVerdict::kNotAPacket},
      {"13 bytes", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 13),
       PacketVerdict::kNotAPacket},
      {"header without its payload", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 14),
       PacketVerdict::kLengthMismatch},
      {"one byte too many", valid, PacketVerdict::kLengthMismatch},
      {"wrong magic", valid, PacketVerdict::kNotAPacket},
      {"huge length field", valid, PacketVerdict::kLengthMismatch},
  };
  // Thirteen bytes cannot hold the header, so that body is not a packet. Fourteen bytes hold the
  // header but lack the two payload bytes its length field promises.
  cases[3].body.push_back(0);
  // Index 3 is the last magic byte, so the magic no longer matches.
  cases[4].body[3] = 'Q';
  // Indexes 12 and 13 are the payload length, which becomes 65535 while only two bytes follow.
  cases[5].body[12] = 0xFF;
  cases[5].body[13] = 0xFF;
  for (const Case& c : cases) {
    const DecodedPacket decoded = DecodePacket(c.body);
    EXPECT_EQ(decoded.verdict, c.verdict) << c.name;
    EXPECT_TRUE(decoded.packet.payload.empty()) << c.name;
  }
}

TEST(TransportPacketTest, PayloadLimits) {
  EXPECT_EQ(EncodePacket(0, 0, std::vector<std::uint8_t>(kMaxPayloadBytes)).size(),
            kPacketHeaderBytes + kMaxPayloadBytes);
  EXPECT_THROW(EncodePacket(0, 0, std::vector<std::uint8_t>(kMaxPayloadBytes + 1)),
               std::length_error);
  // A four-byte payload reads back as a number; payloads of 0, 3 or 5 bytes yield none.
  const auto four = EncodePacket(0, 0, U32Payload(893));
  EXPECT_EQ(PayloadU32(DecodePacket(four).packet), 893u);
  for (const std::size_t size : {0, 3, 5}) {
    const auto body = EncodePacket(0, 0, std::vector<std::uint8_t>(size, 1));
    EXPECT_FALSE(PayloadU32(DecodePacket(body).packet)) << size;
  }
}

// A code from a peer's error report is one of ours only when its whole number is listed.
TEST(TransportPacketTest, KnownCodeTakesOnlyListedNumbers) {
  using foundation::KnownCode;
  EXPECT_EQ(KnownCode<TransportError>(893), TransportError::kRefused);
  EXPECT_EQ(KnownCode<CallerError>(996), CallerError::kSocketGone);
  // These are rejected: unlisted numbers, 996 (listed only for CallerError), the negative of a
  // listed number, and 893 plus 2^32, whose low 32 bits match but whose whole value does not.
  const std::int64_t unknown[] = {0, 2, 894, 996, -893, 893 + (std::int64_t{1} << 32)};
  for (const std::int64_t number : unknown) {
    EXPECT_FALSE(KnownCode<TransportError>(number)) << number;
  }
  EXPECT_FALSE(KnownCode<CallerError>(893));
}

TEST(AuthTicketStoreTest, KeepsTicketsBySessionNumber) {
  tAuthTicketStore store;
  // A ticket is number;challenge;response, split at the first two semicolons, so the response
  // keeps its own semicolon.
  ASSERT_TRUE(store.Add("4711;chal;resp;onse"));
  EXPECT_EQ(store.Get(4711), "4711;chal;resp;onse");
  EXPECT_EQ(store.Challenge(4711), "chal");
  EXPECT_EQ(store.Response(4711), "resp;onse");
  EXPECT_EQ(store.Challenge(4712), "");
  // Bytes are compared exactly, so a prefix or a change of case fails. An unknown session fails
  // even against empty bytes.
  EXPECT_TRUE(store.ChallengeMatches(4711, Bytes("chal")));
  EXPECT_FALSE(store.ChallengeMatches(4711, Bytes("cha")));
  EXPECT_FALSE(store.ChallengeMatches(4711, Bytes("chaL")));
  EXPECT_FALSE(store.ChallengeMatches(4712, Bytes("")));
  // Adding under a number that is already stored replaces its ticket.
  ASSERT_TRUE(store.Add("4711;new;r"));
  EXPECT_EQ(store.Challenge(4711), "new");
  store.Remove(4711);
  EXPECT_EQ(store.Get(4711), "");
}

TEST(AuthTicketStoreTest, RefusesTextsThatAreNoTicket) {
  tAuthTicketStore store;
  // Refused in turn: empty text, only two fields, a number that is non-numeric, negative,
  // space-padded or past 32 bits, and an empty challenge, response or number.
  for (const char* text :
       {"", "1;a", "x;a;b", "-1;a;b", "1 ;a;b", "4294967296;a;b", "1;;b", "1;a;", ";a;b"}) {
    EXPECT_FALSE(store.Add(text)) << text;
  }
  // 4294967295, the largest 32-bit unsigned value, is still accepted.
  EXPECT_TRUE(store.Add("4294967295;a;b"));
}

}  // namespace
}  // namespace kx::net

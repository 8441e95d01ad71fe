// The tunnel server's request table: reading the header, every script form and letter, the
// chains, and what hostile requests get.

#include "net/tunnel/tunnel_request.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "net/tunnel/chain_table.h"
#include "net/tunnel/request_head.h"
#include "net/tunnel/tunnel_text.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_random.h"

namespace kx::net::tunnel {
namespace {

// Tests the tunnel server's request handling without sockets. ScanRequestHead parses and bounds a
// header, and ServeTunnelRequest turns a RequestHead, a body and a source address into an action
// that either delivers a packet or replies with text. Multi-part GET packets are joined in a
// ChainTable driven by a fake clock and a seeded random source, so ids and expiry are
// reproducible. The fixture builds URLs with Url, and PartNumber reads the number that a
// middle-part reply hands back, which the next part must quote.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

HeadScan Scan(const std::string& text) { return ScanRequestHead(Bytes(text)); }

TEST(RequestHeadTest, ReadsMethodRequestLineAndContentLength) {
  const std::string text =
      "post /cgi-bin/h.pl?s=5A HTTP/1.1\r\nHost: x\r\nCONTENT-length:  12 \r\n\r\nbody";
  const HeadScan scan = Scan(text);
  ASSERT_EQ(scan.status, HeadStatus::kComplete);
  // The method is upper-cased, and the request line is whatever follows it on the first line. The
  // header name matches in any case, and spaces around the value are ignored.
  EXPECT_EQ(scan.head.method, "POST");
  EXPECT_EQ(scan.head.request_line, "/cgi-bin/h.pl?s=5A HTTP/1.1");
  EXPECT_EQ(scan.head.body_bytes, 12u);
  // header_bytes ends after the blank line, exactly where the body starts.
  EXPECT_EQ(scan.head.header_bytes, text.find("body"));

  const HeadScan get = Scan("GET / HTTP/1.1\r\n\r\n");
  ASSERT_EQ(get.status, HeadStatus::kComplete);
  EXPECT_EQ(get.head.body_bytes, 0u);
}

TEST(RequestHeadTest, RefusesHostileHeadersFromTheHeaderAlone) {
  struct Case {
    std::string text;
    HeadStatus status;
  };
  // kNeedMore is for a header without its blank line. kBadLength is for values that are negative,
  // carry junk or overflow. kRequestTooLarge is for sizes above the body limit; kMaxBodyBytes
  // itself passes, so the limit is inclusive and below 1000000.
  const std::vector<Case> cases = {
      {"GET / HTTP/1.1\r\nHost: x\r\n", HeadStatus::kNeedMore},
      {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", HeadStatus::kBadLength},
      {"POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", HeadStatus::kBadLength},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", HeadStatus::kBadLength},
      {"POST / HTTP/1.1\r\nContent-Length: 2000000000\r\n\r\n", HeadStatus::kRequestTooLarge},
      {"POST / HTTP/1.1\r\nContent-Length: 6291456\r\n\r\n", HeadStatus::kRequestTooLarge},
      // A request carries one packet: a body beyond the largest frame body is refused early.
      {"POST / HTTP/1.1\r\nContent-Length: " + std::to_string(kMaxBodyBytes) + "\r\n\r\n",
       HeadStatus::kComplete},
      {"POST / HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n", HeadStatus::kRequestTooLarge},
      {"GET /" + std::string(kMaxHeaderBytes, 'a'), HeadStatus::kHeaderTooLarge},
      {"GET /" + std::string(kMaxHeaderBytes - 8, 'a') + "\r\n\r\n", HeadStatus::kHeaderTooLarge},
  };
  // In the last case, 5 + (kMaxHeaderBytes - 8) + 4 is one byte over kMaxHeaderBytes, so even a
  // complete header is refused.
  for (const Case& c : cases) EXPECT_EQ(Scan(c.text).status, c.status) << c.text.substr(0, 60);
}

class TunnelRequestTest : public ::testing::Test {
 protected:
  TunnelAction Get(const std::string& url, std::string_view source = "10.0.0.1") {
    RequestHead head;
    head.method = "GET";
    head.request_line = url + " HTTP/1.1";
    return ServeTunnelRequest(chains_, head, {}, source);
  }

  // The reply number of a middle part, or -1.
  std::int64_t PartNumber(const std::string& url, std::string_view source = "10.0.0.1") {
    const TunnelAction action = Get(url, source);
    // A middle part is answered with <HTML>CT= followed by the number. The 9 skips that prefix,
    // and stoll stops at the first non-digit.
    if (action.kind != TunnelAction::Kind::kReply || !action.reply.starts_with("<HTML>CT=")) {
      return -1;
    }
    return std::stoll(action.reply.substr(9));
  }

  // For example, Url('O', a.pl?, 999, p) gives /cgi-bin/QTBOa.pl?999= followed by p shifted for O
  // and a closing dot.
  static std::string Url(char letter, std::string_view script, std::int64_t number,
                         const std::string& part) {
    return "/cgi-bin/QTB" + std::string(1, letter) + std::string(script) + std::to_string(number) +
           "=" + ShiftForLetter(part, letter) + ".";
  }

  // The fake clock moves only through Advance, so expiry happens exactly when a test says.
  testing::FakeClock clock_{5'000'000};
  testing::FakeRandom random_{42};
  ChainTable chains_{clock_, random_};
};

TEST_F(TunnelRequestTest, SinglePartPacketIsDeliveredUnderEveryLetter) {
  const std::string packet = "QTTP single packet \x01\x02";
  // Under a.pl? with 999, the whole packet comes in one URL and is delivered at once for every
  // letter from O to Y, with no chain created.
  for (char letter = 'O'; letter <= 'Y'; ++letter) {
    const TunnelAction action = Get(Url(letter, "a.pl?", 999, TunnelEncode(packet)));
    ASSERT_EQ(action.kind, TunnelAction::Kind::kDeliver) << letter;
    EXPECT_TRUE(action.get_only);
    EXPECT_EQ(action.packet, packet);
  }
  EXPECT_EQ(chains_.Count(), 0u);
}

TEST_F(TunnelRequestTest, PartsJoinAcrossRetriesWithoutBeingAppendedTwice) {
  const std::string packet(200, 'z');
  const std::string text = TunnelEncode(packet);
  const std::string a = text.substr(0, 100), b = text.substr(100, 100), c = text.substr(200);

  // Under b.pl? with 999 a chain starts. Its number is the chain id times 1000 plus the parts
  // received so far, so the first one ends in 1.
  const std::int64_t first = PartNumber(Url('O', "b.pl?", 999, a));
  ASSERT_GT(first, 0);
  EXPECT_EQ(first % 1000, 1);
  const std::int64_t second = PartNumber(Url('O', "b.pl?", first, b));
  EXPECT_EQ(second, first + 1);
  // The answer to b was lost: the retry under another letter gets the same number.
  EXPECT_EQ(PartNumber(Url('R', "b.pl?", first, b)), second);

  // a.pl? with the chain's number adds the last part and delivers the joined packet.
  const TunnelAction last = Get(Url('O', "a.pl?", second, c));
  ASSERT_EQ(last.kind, TunnelAction::Kind::kDeliver);
  EXPECT_EQ(last.packet, packet);
  // A lost answer to the last part: the retry delivers the same packet again.
  const TunnelAction again = Get(Url('P', "a.pl?", second, c));
  ASSERT_EQ(again.kind, TunnelAction::Kind::kDeliver);
  EXPECT_EQ(again.packet, packet);
}

TEST_F(TunnelRequestTest, MalformedAndUnknownRequestsGetTheirReplies) {
  const std::string part = TunnelEncode("abc");
  struct Case {
    std::string url;
    std::string reply;
  };
  // Every malformed or unknown form yields a reply: 7 goes with numbers that name no chain, and 6
  // with the rest.
  const std::vector<Case> cases = {
      {"/cgi-bin/QTBAb.pl?999=AAAA.", "6"},  // the listing is not served
      {"/cgi-bin/QTBA", "6"},
      {"/cgi-bin/QTBNa.pl?999=" + part + ".", "6"},  // letter outside O..Y
      {"/cgi-bin/QTBOc.pl?999=" + part + ".", "6"},  // unknown script
      {"/cgi-bin/QTBOa.pl=999=" + part + ".", "6"},
      {"/cgi-bin/QTBOa.pl?=" + part + ".", "6"},            // no number
      {"/cgi-bin/QTBOa.pl?999" + part + ".", "6"},          // no "="
      {"/cgi-bin/QTBOa.pl?1234567890=" + part + ".", "6"},  // ten digits
      {"/cgi-bin/QTBOa.pl?999=AAAAAA.", "6"},               // undecodable single packet
      {"/cgi-bin/QTBOa.pl?999=" + part.substr(0, 4) + "D.", "6"},
      {"/cgi-bin/QTBOb.pl?5001=" + part + ".", "7"},  // no such chain
      {"/cgi-bin/QTBOa.pl?5001=" + part + ".", "7"},
      {"/cgi-bin/QTBOb.pl?1=AAAA.", "7"},
  };
  for (const Case& c : cases) {
    const TunnelAction action = Get(c.url);
    EXPECT_EQ(action.kind, TunnelAction::Kind::kReply) << c.url;
    EXPECT_EQ(action.reply, c.reply) << c.url;
  }
  // No case, not even a refused b.pl? request, leaves a chain behind.
  EXPECT_EQ(chains_.Count(), 0u);
}

TEST_F(TunnelRequestTest, OtherRequestsDeliverTheirBody) {
  RequestHead head;
  head.method = "POST";
  // The POST body is delivered as the packet whatever the URL says, and it is not marked GET-only.
  head.request_line = "/cgi-bin/QTBOa.pl?999=AAAA. HTTP/1.1";
  const std::string body = "QTTP raw body";
  const TunnelAction action = ServeTunnelRequest(chains_, head, Bytes(body), "10.0.0.1");
  ASSERT_EQ(action.kind, TunnelAction::Kind::kDeliver);
  EXPECT_FALSE(action.get_only);
  EXPECT_EQ(action.packet, body);
}

TEST_F(TunnelRequestTest, ChainIdsAreRandomBoundedAndExpire) {
  std::set<std::int64_t> ids;
  for (int i = 0; i < 50; ++i) {
    const std::int64_t number = PartNumber(Url('O', "b.pl?", 999, "AAAA"));
    ASSERT_GT(number, 0);
    // Dividing by 1000 drops the part count and leaves the chain id.
    const std::int64_t id = number / 1000;
    EXPECT_GE(id, 1);
    EXPECT_LE(id, ChainTable::kMaxChainId);
    ids.insert(id);
  }
  // All 50 ids differ and spread over more than 1000 values, so they are drawn at random rather
  // than counted up.
  EXPECT_EQ(ids.size(), 50u);
  EXPECT_GT(*ids.rbegin() - *ids.begin(), 1000);  // not a counter

  // Past the expiry time, the old chains are gone: the new chain is the only one, and an old
  // number gets no part number.
  clock_.Advance(std::chrono::milliseconds(ChainTable::kExpiryMs + 1));
  const std::int64_t fresh = PartNumber(Url('O', "b.pl?", 999, "AAAA"));
  EXPECT_EQ(chains_.Count(), 1u);
  EXPECT_EQ(PartNumber(Url('O', "b.pl?", *ids.begin() * 1000 + 1, "AAAA")), -1);
  EXPECT_GT(PartNumber(Url('O', "b.pl?", fresh, "AAAA")), fresh);

  // kMaxChains + 10 new chains from 64 addresses leave exactly kMaxChains.
  for (std::size_t i = 0; i < ChainTable::kMaxChains + 10; ++i) {
    PartNumber(Url('O', "b.pl?", 999, "AAAA"), "10.1.0." + std::to_string(i % 64));
  }
  EXPECT_EQ(chains_.Count(), ChainTable::kMaxChains);
}

TEST_F(TunnelRequestTest, ChainsAreEachSourcesOwnAndWrongPartsRevealNothing) {
  const std::int64_t mine = PartNumber(Url('O', "b.pl?", 999, "AAAA"));
  ASSERT_GT(mine, 0);
  // Another address finds no chain under the number, nor with a guessed part count.
  EXPECT_EQ(Get(Url('O', "b.pl?", mine, "AAAA"), "10.0.0.2").reply, "7");
  // mine + 5 has the right id but the wrong part count, and it gets the same 7 as an unknown
  // chain.
  EXPECT_EQ(Get(Url('O', "b.pl?", mine + 5, "AAAA")).reply, "7");
  // The owner goes on as if nothing happened, a repeat included.
  const std::int64_t next = PartNumber(Url('O', "b.pl?", mine, "AAAA"));
  EXPECT_EQ(next, mine + 1);
  EXPECT_EQ(PartNumber(Url('P', "b.pl?", mine, "AAAA")), next);
  // A number behind the chain's current count is refused.
  EXPECT_EQ(Get(Url('O', "b.pl?", mine - 1, "AAAA")).reply, "7");

  // A flood of new chains from one address evicts only that address's own chains.
  for (std::size_t i = 0; i < ChainTable::kMaxChains; ++i) {
    PartNumber(Url('O', "b.pl?", 999, "AAAA"), "10.9.9.9");
  }
  EXPECT_EQ(chains_.Count(), ChainTable::kMaxChainsPerSource + 1);
  EXPECT_EQ(PartNumber(Url('O', "b.pl?", next, "AAAA")), next + 1);
}

TEST_F(TunnelRequestTest, AChainBeyondThePacketLimitIsDroppedAndRefused) {
  // Each 20000-character part counts toward kMaxTextChars. The loop stops at the first refusal, so
  // accepted ends as the number of parts that fit and number as the last accepted number.
  const std::string part(20000, 'A');
  std::int64_t number = 999;
  int accepted = 0;
  for (; accepted < 10; ++accepted) {
    const std::int64_t next = PartNumber(Url('O', "b.pl?", number, part));
    if (next < 0) break;
    number = next;
  }
  EXPECT_EQ(accepted, static_cast<int>(ChainTable::kMaxTextChars / part.size()));
  // The refused part drops the whole chain, so its last number is no longer found.
  EXPECT_EQ(chains_.Count(), 0u);
  EXPECT_EQ(Get(Url('O', "a.pl?", number, "A")).reply, "7");
}

}  // namespace
}  // namespace kx::net::tunnel

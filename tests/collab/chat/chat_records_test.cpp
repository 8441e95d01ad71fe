/*
 * Tests the chat record encodings. The counted form writes each handle as a 4-byte little-endian
 * integer and each text as such a count followed by its bytes; the link record puts both handles
 * before both names. The text form joins the three texts with 0x02 and carries no handles. The
 * helpers below build the expected bytes by hand, and the hostile cases check that a malformed
 * record is refused as a whole.
 */
#include "collab/chat/chat_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::collab::chat {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Lowest byte first; the unsigned cast makes -1 come out as four 0xFF bytes.
Bytes I32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A text with its length in front: "hi" becomes 2, 0, 0, 0, 'h', 'i'.
Bytes Counted(std::string_view text) {
  return Cat({I32(static_cast<std::int32_t>(text.size())), B(text)});
}

// The text has non-ASCII characters, so the expected records spell out the bytes that actually
// travel.
const ChatLine kLine{"Anna", "Bert", "Grüße", 5, 7};

TEST(ChatRecords, LineAndLinkHaveTheirOwnFieldOrder) {
  // Line: sender handle, sender, recipient handle, recipient, text.
  EXPECT_EQ(EncodeChatLine(kLine, ChatFormat::kCounted),
            Cat({I32(5), Counted("Anna"), I32(7), Counted("Bert"),
                 Counted("Gr\xFC\xDF"
                         "e")}));
  // Link: both handles, both names, the link.
  EXPECT_EQ(EncodeChatLink(kLine), Cat({I32(5), I32(7), Counted("Anna"), Counted("Bert"),
                                        Counted("Gr\xFC\xDF"
                                                "e")}));
  // Text form: the three texts joined by 0x02, no handles.
  EXPECT_EQ(EncodeChatLine(kLine, ChatFormat::kText), B("Anna\x02"
                                                        "Bert\x02"
                                                        "Gr\xFC\xDF"
                                                        "e"));
}

TEST(ChatRecords, EveryFormRoundTrips) {
  ChatLine without_handles = kLine;
  without_handles.sender_handle = kNoHandle;
  without_handles.recipient_handle = kNoHandle;
  EXPECT_EQ(DecodeChatLine(EncodeChatLine(kLine, ChatFormat::kCounted), ChatFormat::kCounted),
            kLine);
  EXPECT_EQ(DecodeChatLink(EncodeChatLink(kLine)), kLine);
  // The text form drops the handles, so they decode as kNoHandle.
  EXPECT_EQ(DecodeChatLine(EncodeChatLine(kLine, ChatFormat::kText), ChatFormat::kText),
            without_handles);
  // Empty fields survive both forms.
  const ChatLine empty{"", "", "", 0, 0};
  EXPECT_EQ(DecodeChatLine(EncodeChatLine(empty, ChatFormat::kCounted), ChatFormat::kCounted),
            empty);
  // Two separators alone give three empty texts and handles of -1.
  EXPECT_EQ(DecodeChatLine(B("\x02\x02"), ChatFormat::kText), (ChatLine{"", "", "", -1, -1}));
}

TEST(ChatRecords, VersionSelectsTheForm) {
  EXPECT_EQ(FormatOf(0), ChatFormat::kText);
  EXPECT_EQ(FormatOf(1), ChatFormat::kText);
  EXPECT_EQ(FormatOf(2), ChatFormat::kCounted);
}

TEST(ChatRecords, TextFormEndsTheTextAtAFurtherSeparatorAndOwnSeparatorsBecomeBlanks) {
  // A further separator ends the text, so the fields after it are ignored.
  EXPECT_EQ(DecodeChatLine(B("a\x02"
                             "b\x02"
                             "text\x02"
                             "5\x02"
                             "7"),
                           ChatFormat::kText)
                ->text,
            "text");
  // A separator inside own text is written as a blank, so it cannot split the fields.
  const ChatLine own{"Berater", std::string(kEverybody), "x\x02y", 1, 0};
  EXPECT_EQ(EncodeChatLine(own, ChatFormat::kText),
            B("Berater\x02" + std::string(kEverybody) + "\x02x y"));
}

TEST(ChatRecords, OwnOverlongTextIsCutToTheLimit) {
  // Encoding cuts own text to kMaxChatTextBytes, so the decoder, which refuses longer texts,
  // accepts the result.
  const ChatLine own{"Berater", "alle", std::string(kMaxChatTextBytes + 10, 'x'), 1, 0};
  EXPECT_EQ(
      DecodeChatLine(EncodeChatLine(own, ChatFormat::kCounted), ChatFormat::kCounted)->text.size(),
      kMaxChatTextBytes);
}

// One malformed record: link picks the link decoder, and otherwise format picks the line decoder.
struct HostileCase {
  const char* name;
  Bytes data;
  ChatFormat format;
  bool link;
};

class ChatRecordsHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ChatRecordsHostile, IsRefusedWhole) {
  const HostileCase& c = GetParam();
  if (c.link) {
    EXPECT_FALSE(DecodeChatLink(c.data).has_value());
  } else {
    EXPECT_FALSE(DecodeChatLine(c.data, c.format).has_value());
  }
}

// A valid counted line that the cases below cut, extend or read in link order.
const Bytes kGood = Cat({I32(1), Counted("a"), I32(0), Counted("b"), Counted("hi")});

// Each case must fail as a whole: short data, a trailing byte, negative, past-end or huge counts,
// overlong names or texts, too few separators, and a valid line read as a link.
INSTANTIATE_TEST_SUITE_P(
    Records, ChatRecordsHostile,
    ::testing::Values(
        HostileCase{"Empty", {}, ChatFormat::kCounted, false},
        HostileCase{"TruncatedHandle", {1, 0}, ChatFormat::kCounted, false},
        HostileCase{"TruncatedText", Bytes(kGood.begin(), kGood.end() - 1), ChatFormat::kCounted,
                    false},
        HostileCase{"TrailingByte", Cat({kGood, {0}}), ChatFormat::kCounted, false},
        HostileCase{"NegativeCount", Cat({I32(1), I32(-1)}), ChatFormat::kCounted, false},
        HostileCase{"CountPastEnd", Cat({I32(1), I32(1000), B("abc")}), ChatFormat::kCounted,
                    false},
        HostileCase{"HugeCount", Cat({I32(1), I32(0x7FFFFFFF)}), ChatFormat::kCounted, false},
        HostileCase{"OverlongName",
                    Cat({I32(1), Counted(std::string(kMaxChatNameBytes + 1, 'n')), I32(0),
                         Counted("b"), Counted("t")}),
                    ChatFormat::kCounted, false},
        HostileCase{"OverlongText",
                    Cat({I32(1), Counted("a"), I32(0), Counted("b"),
                         Counted(std::string(kMaxChatTextBytes + 1, 't'))}),
                    ChatFormat::kCounted, false},
        HostileCase{"TextFormOneSeparator",
                    B("a\x02"
                      "b"),
                    ChatFormat::kText, false},
        HostileCase{"TextFormNoSeparator", B("plain"), ChatFormat::kText, false},
        HostileCase{"TextFormOverlongText",
                    B("a\x02"
                      "b\x02" +
                      std::string(kMaxChatTextBytes + 1, 't')),
                    ChatFormat::kText, false},
        HostileCase{"LinkTruncated", Cat({I32(1), I32(0), Counted("a")}), ChatFormat::kCounted,
                    true},
        HostileCase{"LinkInLineOrder", kGood, ChatFormat::kCounted, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace kx::collab::chat

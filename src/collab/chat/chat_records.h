#pragma once
// The chat's records: a line (Msg_Chat, kind 24) and a pushed link (Msg_ChatLink, kind 65), as
// structures and as the bytes of the record. The line has two forms, chosen by the agreed
// "CHATVERS" version: below 2 the three texts joined by the byte 0x02 (sender, recipient, text;
// no handles), at 2 the little-endian layout of handles and counted texts. A pushed link exists
// only in the version-2 layout, whose field order differs from the line's: both handles first,
// then the two names, then the link.
//
// Every text is Windows-1252 on the wire and UTF-8 here. Every field is bounded: a record whose
// counts run past its end, whose names or text exceed the limits below, or that carries bytes
// after its last field is refused whole (nothing is cut), since a line is the peer's text and
// half of it would say something else.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx::collab::chat {

// The recipient name that stands for everybody, with its handle.
inline constexpr std::string_view kEverybody = "$$&&77$$99%%KRAX$$";
inline constexpr std::int32_t kEverybodyHandle = 0;
// The handle of a line that carries none (the text form) or of a side without a session.
inline constexpr std::int32_t kNoHandle = -1;

// A sender or recipient name, and a line's text, in bytes on the wire. A typed line is at most
// 1500 characters; the text limit leaves room for a peer that allows more, and still fits one
// record.
inline constexpr std::size_t kMaxChatNameBytes = 256;
inline constexpr std::size_t kMaxChatTextBytes = 8000;

// The layout the agreed version selects: the version-2 layout from 2 on, the text form below.
enum class ChatFormat { kText, kCounted };
ChatFormat FormatOf(std::int32_t version);
std::string_view ToString(ChatFormat format);

struct ChatLine {
  std::string sender;
  std::string recipient;  // kEverybody for a line to all
  std::string text;
  std::int32_t sender_handle = kNoHandle;
  std::int32_t recipient_handle = kNoHandle;

  bool ToEverybody() const { return recipient == kEverybody; }
  friend bool operator==(const ChatLine&, const ChatLine&) = default;
};

// Encoding never fails: names and text beyond their limits are cut at a character boundary of
// the Windows-1252 form (only this side's own texts reach the encoders uncut, and the input
// already holds them to 1500 characters), and a 0x02 in the text form's fields becomes a blank
// so that it cannot move the fields.
std::vector<std::uint8_t> EncodeChatLine(const ChatLine& line, ChatFormat format);
std::optional<ChatLine> DecodeChatLine(std::span<const std::uint8_t> data, ChatFormat format);

std::vector<std::uint8_t> EncodeChatLink(const ChatLine& link);
std::optional<ChatLine> DecodeChatLink(std::span<const std::uint8_t> data);

}  // namespace kx::collab::chat

/*
 * Turns ChatLine values into record bytes and back. Encoding converts each text to Windows-1252
 * with WireText and cuts it to its limit. It then either joins the three texts with
 * kFieldSeparator or writes little-endian handles and length-counted texts with PutI32 and
 * PutCounted. Decoding of the counted layouts goes through FieldReader, which stops at the first
 * field that does not fit; the result is kept only if every field was read and no byte remains.
 * The text form is split at its first two separators.
 */
#include "collab/chat/chat_records.h"

#include <algorithm>

#include "foundation/win1252.h"

namespace kx::collab::chat {
namespace {

constexpr std::uint8_t kFieldSeparator = 0x02;

// The Windows-1252 form of a text, cut to limit bytes (one byte is one character there).
std::string WireText(std::string_view utf8, std::size_t limit) {
  // The cut comes after the conversion, so the limit counts Windows-1252 bytes, and each byte
  // there is a whole character.
  std::string bytes = foundation::Utf8ToWin1252(utf8);
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

std::string SeparatorFree(std::string bytes) {
  // Only the text form needs this; the counted layout carries 0x02 as it is.
  std::ranges::replace(bytes, static_cast<char>(kFieldSeparator), ' ');
  return bytes;
}

void PutI32(std::vector<std::uint8_t>& out, std::int32_t value) {
  // Least significant byte first: 300 becomes 2C 01 00 00, and -1 becomes FF FF FF FF through the
  // unsigned cast.
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void PutCounted(std::vector<std::uint8_t>& out, const std::string& bytes) {
  // Every caller passes WireText output of at most kMaxChatTextBytes, so the count fits an int32.
  PutI32(out, static_cast<std::int32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Reads the counted layout front to back; any field that does not fit marks the reader failed.
class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::int32_t Int() {
    // pos_ never passes data_.size(), so the subtraction cannot wrap; once the reader has failed,
    // every later read returns 0 without looking at the data.
    if (failed_ || data_.size() - pos_ < 4) {
      failed_ = true;
      return 0;
    }
    std::uint32_t bits = 0;
    // Builds the value from the highest byte down, the mirror of PutI32: bytes 2C 01 00 00 give
    // 300.
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | data_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 4;
    return static_cast<std::int32_t>(bits);
  }

  std::string Text(std::size_t limit) {
    const std::int32_t count = Int();
    // The count is checked against the limit and against the bytes left before anything is copied,
    // so a huge count allocates nothing. The limits are in wire bytes, before the conversion to
    // UTF-8 can make the text longer.
    if (failed_ || count < 0 || static_cast<std::size_t>(count) > limit ||
        static_cast<std::size_t>(count) > data_.size() - pos_) {
      failed_ = true;
      return {};
    }
    const std::string bytes(reinterpret_cast<const char*>(data_.data()) + pos_,
                            static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
    return foundation::Win1252ToUtf8(bytes);
  }

  // Every field read and nothing left over.
  bool Complete() const { return !failed_ && pos_ == data_.size(); }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

std::optional<ChatLine> DecodeTextForm(std::span<const std::uint8_t> data) {
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  // Two separators are required; a record with none or only one is refused.
  const std::size_t first = bytes.find(static_cast<char>(kFieldSeparator));
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = bytes.find(static_cast<char>(kFieldSeparator), first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // The text runs to a further separator, if one follows, or to the end.
  const std::size_t text_end =
      std::min(bytes.find(static_cast<char>(kFieldSeparator), second + 1), bytes.size());
  // Example: "A", 0x02, "B", 0x02, "hi" gives first 1, second 3 and text_end 6, so the text is the
  // two bytes from offset 4.
  const std::string_view sender = bytes.substr(0, first);
  const std::string_view recipient = bytes.substr(first + 1, second - first - 1);
  const std::string_view text = bytes.substr(second + 1, text_end - second - 1);
  // The limits are checked on the raw bytes, before conversion.
  if (sender.size() > kMaxChatNameBytes || recipient.size() > kMaxChatNameBytes ||
      text.size() > kMaxChatTextBytes) {
    return std::nullopt;
  }
  // The text form carries no handles, so both stay kNoHandle.
  return ChatLine{foundation::Win1252ToUtf8(sender), foundation::Win1252ToUtf8(recipient),
                  foundation::Win1252ToUtf8(text), kNoHandle, kNoHandle};
}

}  // namespace

ChatFormat FormatOf(std::int32_t version) {
  // Version 0 (not yet agreed) and version 1 both give the text form.
  return version >= 2 ? ChatFormat::kCounted : ChatFormat::kText;
}

std::string_view ToString(ChatFormat format) {
  switch (format) {
    case ChatFormat::kText:
      return "text";
    case ChatFormat::kCounted:
      return "counted";
  }
  return "unknown";
}

std::vector<std::uint8_t> EncodeChatLine(const ChatLine& line, ChatFormat format) {
  const std::string sender = WireText(line.sender, kMaxChatNameBytes);
  const std::string recipient = WireText(line.recipient, kMaxChatNameBytes);
  const std::string text = WireText(line.text, kMaxChatTextBytes);
  std::vector<std::uint8_t> out;
  if (format == ChatFormat::kText) {
    const std::string joined = SeparatorFree(sender) + static_cast<char>(kFieldSeparator) +
                               SeparatorFree(recipient) + static_cast<char>(kFieldSeparator) +
                               SeparatorFree(text);
    out.assign(joined.begin(), joined.end());
    return out;
  }
  PutI32(out, line.sender_handle);
  PutCounted(out, sender);
  PutI32(out, line.recipient_handle);
  PutCounted(out, recipient);
  PutCounted(out, text);
  return out;
}

std::optional<ChatLine> DecodeChatLine(std::span<const std::uint8_t> data, ChatFormat format) {
  if (format == ChatFormat::kText) return DecodeTextForm(data);
  FieldReader reader(data);
  ChatLine line;
  // Every field is read even after a failure: the failed reader hands back 0 and empty texts, and
  // Complete then discards the whole line.
  line.sender_handle = reader.Int();
  line.sender = reader.Text(kMaxChatNameBytes);
  line.recipient_handle = reader.Int();
  line.recipient = reader.Text(kMaxChatNameBytes);
  line.text = reader.Text(kMaxChatTextBytes);
  if (!reader.Complete()) return std::nullopt;
  return line;
}

// Uses the same value type as a line, but the handles come first and there is no text form, so the
// format is not a parameter.
std::vector<std::uint8_t> EncodeChatLink(const ChatLine& link) {
  std::vector<std::uint8_t> out;
  PutI32(out, link.sender_handle);
  PutI32(out, link.recipient_handle);
  PutCounted(out, WireText(link.sender, kMaxChatNameBytes));
  PutCounted(out, WireText(link.recipient, kMaxChatNameBytes));
  PutCounted(out, WireText(link.text, kMaxChatTextBytes));
  return out;
}

std::optional<ChatLine> DecodeChatLink(std::span<const std::uint8_t> data) {
  FieldReader reader(data);
  ChatLine link;
  link.sender_handle = reader.Int();
  link.recipient_handle = reader.Int();
  link.sender = reader.Text(kMaxChatNameBytes);
  link.recipient = reader.Text(kMaxChatNameBytes);
  link.text = reader.Text(kMaxChatTextBytes);
  if (!reader.Complete()) return std::nullopt;
  return link;
}

}  // namespace kx::collab::chat

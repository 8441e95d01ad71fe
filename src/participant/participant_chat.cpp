/*
 * Decodes the consultant's chat lines and pushed links, prints them with control bytes blanked,
 * and encodes this side's own lines for sending. SessionRunning and Received only queue texts in
 * queued_, and Send drains that queue into records in the form of the given chat version. Each
 * line Send hands over is also remembered in sent_, so that Received can recognise the copy coming
 * back and skip it. Version 2 records and links go through Reader; the older text form is split at
 * the 0x02 byte.
 */
#include "participant/participant_chat.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/win1252.h"

namespace kx::participant {
namespace {

using session::connection::MsgKind;

// Field boundary of the text form; WithoutSeparators turns it into a space inside outgoing names
// and texts, so one field can never split into two.
constexpr char kSeparator = '\x02';
// Recipient of every line this side sends, and part of what an echo must match.
constexpr std::string_view kToEverybody = "$$&&77$$99%%KRAX$$";

// Reads little-endian numbers and counted Windows-1252 texts; any shortfall sets failed.
struct Reader {
  std::span<const std::uint8_t> data;
  std::size_t at = 0;
  bool failed = false;

  std::int32_t Number() {
    // Written as a subtraction because at never passes data.size(), so this cannot wrap; once
    // failed is set, every later read returns 0 or "".
    if (failed || data.size() - at < 4) {
      failed = true;
      return 0;
    }
    // The top byte is widened before the 24-bit shift so that a high bit never shifts into a
    // signed int; bytes 01 00 00 00 give 1, FF FF FF FF give -1.
    const std::uint32_t value = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
                                (static_cast<std::uint32_t>(data[at + 3]) << 24);
    at += 4;
    return static_cast<std::int32_t>(value);
  }
  std::string Text(std::size_t most) {
    const std::int32_t count = Number();
    // A negative count, a count above most or one longer than the bytes left fails the whole
    // record rather than being cut short.
    if (failed || count < 0 || static_cast<std::size_t>(count) > most ||
        static_cast<std::size_t>(count) > data.size() - at) {
      failed = true;
      return {};
    }
    std::string bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at) + count);
    at += static_cast<std::size_t>(count);
    return foundation::Win1252ToUtf8(bytes);
  }
  // Bytes left after the last field make the record malformed as well.
  bool Done() const { return !failed && at == data.size(); }
};

// Little endian: -1 becomes FF FF FF FF and 5 becomes 05 00 00 00.
void PutNumber(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& out, std::string_view utf8) {
  const std::string bytes = foundation::Utf8ToWin1252(utf8);
  // The count is taken after conversion, so it is the length of the Windows-1252 bytes actually
  // sent, not of the UTF-8 input.
  PutNumber(out, static_cast<std::int32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

std::string WithoutSeparators(std::string_view utf8) {
  std::string bytes = foundation::Utf8ToWin1252(utf8);
  std::replace(bytes.begin(), bytes.end(), kSeparator, ' ');
  return bytes;
}

}  // namespace

ParticipantChat::ParticipantChat(Script script, LineSink output, LineSink log)
    : script_(std::move(script)), output_(std::move(output)), log_(std::move(log)) {}

void ParticipantChat::SessionRunning() {
  // said_ makes the say text go out at most once, even when SessionRunning is called again.
  if (said_ || !script_.say) return;
  said_ = true;
  Queue(*script_.say);
}

void ParticipantChat::Received(MsgKind kind, std::span<const std::uint8_t> data,
                               std::int32_t version) {
  // Links are printed only: they are neither answered nor checked against own echoes.
  if (kind == MsgKind::kChatLink) {
    if (const std::optional<Line> link = ReadLink(data)) {
      if (output_) output_("link: " + Printable(link->sender) + ": " + Printable(link->text));
    } else if (log_) {
      log_("chat: a link record of " + std::to_string(data.size()) + " bytes dropped");
    }
    return;
  }
  const std::optional<Line> line = ReadLine(data, version);
  if (!line) {
    if (log_) log_("chat: a line record of " + std::to_string(data.size()) + " bytes dropped");
    return;
  }
  // An own echo is consumed here, so it is neither printed nor answered; otherwise two scripted
  // sides would answer each other without end.
  if (IsOwnEcho(*line)) return;
  if (output_) output_("chat: " + Printable(line->sender) + ": " + Printable(line->text));
  if (script_.reply) Queue(*script_.reply);
}

void ParticipantChat::Send(std::int32_t version, const Put& put) {
  // Lines go out oldest first; the first one put refuses stays at the front for the next Send, so
  // the order is kept.
  while (!queued_.empty()) {
    const std::string& text = queued_.front();
    std::vector<std::uint8_t> record;
    if (version >= 2) {
      PutNumber(record, script_.handle);
      PutText(record, script_.name);
      PutNumber(record, 0);
      PutText(record, kToEverybody);
      PutText(record, text);
    } else {
      const std::string joined = WithoutSeparators(script_.name) + kSeparator +
                                 std::string(kToEverybody) + kSeparator + WithoutSeparators(text);
      record.assign(joined.begin(), joined.end());
    }
    // Nothing is remembered for a refused line, so it cannot later be mistaken for an echo.
    if (!put(MsgKind::kChat, record)) return;
    // As the consultant will send it back: through Windows-1252 and, in the text form, without
    // separators.
    const auto as_read = [version](std::string_view utf8) {
      return foundation::Win1252ToUtf8(version >= 2 ? foundation::Utf8ToWin1252(utf8)
                                                    : WithoutSeparators(utf8));
    };
    // Remembered only once put took it; the handles stay -1 because IsOwnEcho compares names and
    // text alone.
    sent_.push_back(Line{as_read(script_.name), std::string(kToEverybody), as_read(text)});
    // Beyond kMaxEchoes the oldest is forgotten, and its echo, should it still come, is printed
    // like any other line.
    if (sent_.size() > kMaxEchoes) sent_.pop_front();
    // Popped only after the last use of text, which refers to this front element.
    queued_.pop_front();
  }
}

std::optional<ParticipantChat::Line> ParticipantChat::ReadLine(std::span<const std::uint8_t> data,
                                                               std::int32_t version) {
  if (version >= 2) {
    Reader reader{data};
    Line line;
    line.sender_handle = reader.Number();
    line.sender = reader.Text(kMaxNameBytes);
    line.recipient_handle = reader.Number();
    line.recipient = reader.Text(kMaxNameBytes);
    line.text = reader.Text(kMaxTextBytes);
    if (!reader.Done()) return std::nullopt;
    return line;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  const std::size_t first = bytes.find(kSeparator);
  const std::size_t second =
      first == std::string_view::npos ? std::string_view::npos : bytes.find(kSeparator, first + 1);
  // At least two separators are needed: "A\x02B" is dropped, while "A\x02B\x02" yields an empty
  // text.
  if (second == std::string_view::npos) return std::nullopt;
  const std::size_t text_start = second + 1;
  // A third separator ends the text: in "A\x02B\x02hi\x02xyz" the text is "hi" and "xyz" is
  // ignored.
  const std::size_t text_end = std::min(bytes.find(kSeparator, text_start), bytes.size());
  const std::string_view text = bytes.substr(text_start, text_end - text_start);
  // The limits apply to the raw Windows-1252 bytes, before conversion.
  if (first > kMaxNameBytes || second - first - 1 > kMaxNameBytes || text.size() > kMaxTextBytes) {
    return std::nullopt;
  }
  return Line{foundation::Win1252ToUtf8(bytes.substr(0, first)),
              foundation::Win1252ToUtf8(bytes.substr(first + 1, second - first - 1)),
              foundation::Win1252ToUtf8(text)};
}

// Unlike a version 2 chat line, a link carries both handles before the two names.
std::optional<ParticipantChat::Line> ParticipantChat::ReadLink(std::span<const std::uint8_t> data) {
  Reader reader{data};
  Line link;
  link.sender_handle = reader.Number();
  link.recipient_handle = reader.Number();
  link.sender = reader.Text(kMaxNameBytes);
  link.recipient = reader.Text(kMaxNameBytes);
  link.text = reader.Text(kMaxTextBytes);
  if (!reader.Done()) return std::nullopt;
  return link;
}

// Works on UTF-8 bytes: C0 controls and DEL become spaces, other multibyte characters stay, since
// their bytes are all 0x80 or higher.
std::string ParticipantChat::Printable(std::string_view text) {
  std::string printable(text);
  for (std::size_t i = 0; i < printable.size(); ++i) {
    const auto byte = static_cast<unsigned char>(printable[i]);
    if (byte < 0x20 || byte == 0x7F) printable[i] = ' ';
    // The C1 controls (U+0080 to U+009F) steer some terminals as well.
    const bool c1 = byte == 0xC2 && i + 1 < printable.size() &&
                    static_cast<unsigned char>(printable[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(printable[i + 1]) <= 0x9F;
    if (c1) {
      printable[i] = ' ';
      // Both bytes of the two-byte form C2 80 to C2 9F are blanked and the second is skipped, so
      // "a\xC2\x85b" becomes "a  b".
      printable[++i] = ' ';
    }
  }
  return printable;
}

void ParticipantChat::Queue(const std::string& text) {
  queued_.push_back(text);
  // Beyond kMaxQueued the oldest waiting line is dropped and never sent.
  if (queued_.size() > kMaxQueued) queued_.pop_front();
}

// The first remembered line that matches is erased, so a text sent twice needs two echoes before
// it would be printed again.
bool ParticipantChat::IsOwnEcho(const Line& line) {
  const auto echo = std::find_if(sent_.begin(), sent_.end(), [&](const Line& sent) {
    return sent.sender == line.sender && sent.recipient == line.recipient && sent.text == line.text;
  });
  if (echo == sent_.end()) return false;
  sent_.erase(echo);
  return true;
}

}  // namespace kx::participant

/*
 * Keeps one session's chat. Send, PushLink and Receive each queue a WaitingRecord for the peer and
 * pass the line to Show, which cleans it into a ShownLine, caps the history and sets the attention
 * mark. Every change of state ends in Changed, which calls the observer if one is set, so the
 * widget redraws after each step. Sending needs SessionStarted first; Reset clears everything but
 * the panel's open state.
 */
#include "collab/chat/chat_model.h"

#include <utility>

#include "collab/chat/chat_links.h"
#include "foundation/text_trim.h"

namespace kx::collab::chat {
namespace {

// The first `characters` characters of a UTF-8 text.
std::string_view FirstCharacters(std::string_view text, std::size_t characters) {
  // Counts character starts, that is, bytes that are not 10xxxxxx continuation bytes; when the
  // start of character number characters+1 is reached, the text before it is returned. Example
  // with 2: in "aéb", 'a' and the two-byte 'é' are counted, then 'b' is the third start, so the
  // first three bytes come back.
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts_character && count++ == characters) return text.substr(0, i);
  }
  return text;
}

// The text as the history shows it: no control characters but tabs and line ends, no blanks
// around it.
std::string PlainText(std::string_view text) {
  std::string plain(foundation::TrimBlanks(text));
  for (char& c : plain) {
    const auto byte = static_cast<unsigned char>(c);
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so only ASCII controls and DEL
    // become blanks, and the length never changes.
    if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F) c = ' ';
  }
  return plain;
}

}  // namespace

std::string ShownLine::Header() const {
  std::string header = sender;
  if (!recipient.empty()) header += " an " + recipient;
  return header + ": ";
}

std::string_view ToString(WaitingRecord::Kind kind) {
  switch (kind) {
    case WaitingRecord::Kind::kOwnLine:
      return "own line";
    case WaitingRecord::Kind::kForwardedLine:
      return "forwarded line";
    case WaitingRecord::Kind::kLink:
      return "link";
  }
  return "unknown";
}

std::string_view ToString(SendOutcome outcome) {
  switch (outcome) {
    case SendOutcome::kSent:
      return "sent";
    case SendOutcome::kEmpty:
      return "empty";
    case SendOutcome::kNoSession:
      return "no session";
    case SendOutcome::kNoFormat:
      return "no format";
  }
  return "unknown";
}

std::string RecordingLine(const ChatLine& line) { return line.sender + ": " + line.text; }

void ChatModel::SessionStarted() {
  session_running_ = true;
  Changed();
}

void ChatModel::SessionEnded() {
  session_running_ = false;
  Changed();
}

void ChatModel::Reset() {
  session_running_ = false;
  // Back to the text form until a new version is agreed.
  version_ = 0;
  own_handle_ = kNoHandle;
  history_.clear();
  waiting_.clear();
  attention_ = false;
  Changed();
}

// Does not call the observer.
void ChatModel::SetTerms(std::int32_t version, std::int32_t own_handle) {
  version_ = version;
  own_handle_ = own_handle;
}

bool ChatModel::CanSend(std::string_view typed) {
  // Static and applied to the raw text: the widget calls it on every keystroke, and Send and
  // PushLink call it again themselves.
  return !foundation::TrimBlanks(typed).empty() && typed != kInputPlaceholder;
}

bool ChatModel::CanPushLink(std::string_view typed) { return CanSend(typed) && ContainsURL(typed); }

SendOutcome ChatModel::Send(std::string_view typed) {
  if (!CanSend(typed)) return SendOutcome::kEmpty;
  if (!session_running_) return SendOutcome::kNoSession;
  const ChatLine line = OwnLine(std::string(FirstCharacters(typed, kMaxInputCharacters)));
  waiting_.push_back({WaitingRecord::Kind::kOwnLine, line});
  Show(line, true);
  return SendOutcome::kSent;
}

SendOutcome ChatModel::PushLink(std::string_view typed) {
  if (!CanSend(typed)) return SendOutcome::kEmpty;
  if (!session_running_) return SendOutcome::kNoSession;
  const std::string link(FirstCharacters(typed, kMaxInputCharacters));
  // The text form has no link record, so the prefixed text goes through Send, which queues it as
  // an own line.
  if (FormatOf(version_) == ChatFormat::kText) return Send(std::string(kLinkPrefix) + link);
  const ChatLine pushed = OwnLine(link);
  waiting_.push_back({WaitingRecord::Kind::kLink, pushed});
  // Only the shown copy gets the prefix; the queued record keeps the bare link for the link
  // record.
  ChatLine shown = pushed;
  shown.text = std::string(kLinkPrefix) + link;
  Show(shown, true);
  return SendOutcome::kSent;
}

void ChatModel::Receive(const ChatLine& line) {
  // Only forwarding a peer's line stops at this cap; own lines are not held to it, and the
  // received line is shown either way.
  if (waiting_.size() < kMaxWaitingLines) {
    waiting_.push_back({WaitingRecord::Kind::kForwardedLine, line});
  }
  Show(line, false);
}

std::string ChatModel::CopyText() const {
  std::string text;
  for (const ShownLine& line : history_) {
    if (!text.empty()) text += "\n";
    text += line.Header() + line.text;
  }
  return text;
}

void ChatModel::SetPanelOpen(bool open) {
  panel_open_ = open;
  if (open) attention_ = false;
  Changed();
}

ChatLine ChatModel::OwnLine(std::string text) const {
  return ChatLine{std::string(kOwnName), std::string(kEverybody), std::move(text), own_handle_,
                  kEverybodyHandle};
}

void ChatModel::Show(const ChatLine& line, bool own) {
  ShownLine shown;
  shown.sender = PlainText(line.sender);
  // A blank sender keeps the header from starting with the colon.
  if (shown.sender.empty()) shown.sender = " ";
  if (!line.ToEverybody()) shown.recipient = PlainText(line.recipient);
  shown.text = PlainText(line.text);
  shown.own = own;
  history_.push_back(std::move(shown));
  // One line is added per call, so popping one keeps the size at kMaxHistoryLines at most.
  if (history_.size() > kMaxHistoryLines) history_.pop_front();
  if (!panel_open_) attention_ = true;
  Changed();
}

void ChatModel::Changed() const {
  if (observer_) observer_();
}

}  // namespace kx::collab::chat

#include "collab/chat/chat_feature.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "foundation/text_trim.h"

namespace kx::collab::chat {
namespace {

using session::connection::MsgKind;

// A blank sender, or one equal to kOwnName apart from surrounding blanks and ASCII case, counts as
// this side's name. The unsigned char casts keep tolower defined for bytes above 0x7F.
bool NamesThisSide(std::string_view sender) {
  const std::string_view name = foundation::TrimBlanks(sender);
  return name.empty() || std::ranges::equal(name, kOwnName, [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

ChatFeature::ChatFeature(LogSink log) : log_(std::move(log)) {}

// Ending the session and closing the dialogs are separate steps; all other events are ignored.
void ChatFeature::OnSessionEvent(session::sitzung::SessionEvent event) {
  if (event == session::sitzung::SessionEvent::kEndRequested) model_.SessionEnded();
  if (event == session::sitzung::SessionEvent::kDialogsClosing) model_.Reset();
}

void ChatFeature::GiveRecordHandlers(session::connection::SessionFunctions& functions) {
  functions.chat = this;
  functions.chat_source = this;
  model_.SessionStarted();
}

std::optional<std::string> ChatFeature::LineReceived(std::span<const std::uint8_t> data,
                                                     const session::connection::ChatTerms& terms) {
  // The terms are refreshed on every record because the version can change during a session; the
  // format follows from it.
  model_.SetTerms(terms.version, terms.own_handle);
  const ChatFormat format = FormatOf(terms.version);
  std::optional<ChatLine> line = DecodeChatLine(data, format);
  // A refused line is logged by its size and form only, and nothing is returned for recording.
  if (!line) {
    if (log_) {
      log_("Chat: line of " + std::to_string(data.size()) + " bytes refused (" +
           std::string(ToString(format)) + " form)");
    }
    return std::nullopt;
  }
  if (NamesThisSide(line->sender)) {
    // The line is shown under the peer's name, or under kPeerFallbackName when the peer gave none.
    line->sender =
        terms.peer_name.empty() ? std::string(kPeerFallbackName) : std::string(terms.peer_name);
  }
  model_.Receive(*line);
  // Who wrote, never what: the log is no transcript.
  if (log_) log_("Chat: line received from " + model_.History().back().sender);
  return RecordingLine(*line);
}

void ChatFeature::AppendTypedLines(session::connection::CycleAppender& answer,
                                   const session::connection::ChatTerms& terms) {
  model_.SetTerms(terms.version, terms.own_handle);
  const ChatFormat format = FormatOf(terms.version);
  bool first = true;
  // At least one waiting record goes out per answer; after that, records are added only while the
  // answer is below kAnswerStopBytes, and the rest wait for the next cycle.
  while (model_.HasWaiting() && (first || answer.AnswerSize() < kAnswerStopBytes)) {
    Append(answer, model_.NextWaiting(), format);
    // A record is removed only after it has been appended.
    model_.PopWaiting();
    first = false;
  }
}

void ChatFeature::Append(session::connection::CycleAppender& answer, const WaitingRecord& record,
                         ChatFormat format) {
  switch (record.kind) {
    case WaitingRecord::Kind::kOwnLine:
      // Own lines are recorded as this side's text and then sent; forwarded lines are sent without
      // being recorded again.
      answer.RecordOwnText(MsgKind::kChat, RecordingLine(record.line));
      answer.AppendRecord(MsgKind::kChat, EncodeChatLine(record.line, format));
      return;
    case WaitingRecord::Kind::kForwardedLine:
      answer.AppendRecord(MsgKind::kChat, EncodeChatLine(record.line, format));
      return;
    case WaitingRecord::Kind::kLink:
      if (format == ChatFormat::kCounted) {
        answer.AppendRecord(MsgKind::kChatLink, EncodeChatLink(record.line));
        return;
      }
      // The version fell back after the push: a line is all an older peer reads.
      ChatLine line = record.line;
      // The link goes out as a chat line with kLinkPrefix in front, and is recorded in that form.
      line.text = std::string(kLinkPrefix) + line.text;
      answer.RecordOwnText(MsgKind::kChat, RecordingLine(line));
      answer.AppendRecord(MsgKind::kChat, EncodeChatLine(line, format));
      return;
  }
}

}  // namespace kx::collab::chat

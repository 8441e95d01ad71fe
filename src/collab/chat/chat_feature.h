#pragma once
// The consultant's chat in a session: it reads the peer's lines into the model, and in every
// answer it sends what waits there (own lines, forwarded lines, pushed links) in the form the
// agreed "CHATVERS" version selects. Own lines go to the recording as they are sent, a
// received line as it is taken, both as "name: text".
//
// A received line that names no sender, or names this side ("Berater"), is shown under the
// peer's display name: the peer must not put words in the consultant's mouth, in the history
// or in the recording. A line the record decoders refuse is logged and dropped; a line taken
// gives the log its sender's name, never its text.
//
// Life of the model: a session's connection starts it (lines can be sent), the end request
// stops sending, and the closing of the session's dialogs forgets the session's chat. Each
// answer sends at least one waiting record and stops adding further ones once the answer holds
// kAnswerStopBytes, so a long history never crowds out the screen.
//
// Main thread only; it must outlive every session it is registered with.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "collab/chat/chat_model.h"
#include "session/sitzung/session_feature.h"

namespace kx::collab::chat {

class ChatFeature final : public session::sitzung::SessionFeature,
                          private session::connection::ChatFunctions,
                          private session::connection::ChatSource {
 public:
  static constexpr std::size_t kAnswerStopBytes = 60000;
  // The sender name of a received line that named no one or this side, when the peer has not
  // told its display name.
  static constexpr std::string_view kPeerFallbackName = "Teilnehmer";

  using LogSink = std::function<void(std::string_view line)>;
  explicit ChatFeature(LogSink log);

  void OnSessionEvent(session::sitzung::SessionEvent event) override;
  void GiveRecordHandlers(session::connection::SessionFunctions& functions) override;

  ChatModel& Model() { return model_; }
  const ChatModel& Model() const { return model_; }

 private:
  std::optional<std::string> LineReceived(std::span<const std::uint8_t> data,
                                          const session::connection::ChatTerms& terms) override;
  void AppendTypedLines(session::connection::CycleAppender& answer,
                        const session::connection::ChatTerms& terms) override;
  void Append(session::connection::CycleAppender& answer, const WaitingRecord& record,
              ChatFormat format);

  LogSink log_;
  ChatModel model_;
};

}  // namespace kx::collab::chat

#pragma once
// The chat of one session as structures: the lines shown in the compartment's history, the
// records waiting for the next cycle, and the attention mark of a retracted compartment. The
// consultant's feature feeds it from the peer exchange and the widget reads and drives it; tests
// drive it without a display.
//
// Every line this side types carries the sender name "Berater" and goes to everybody (the
// recipient list has no further entries in this program). A line from the peer is shown, and
// also forwarded to the peer with the next cycle like an own line, so that every participant
// behind the peer sees it; the peer's program keeps its own lines from coming back to it.
// Lines are plain text: the model never reads markup in them, and the view must not either.
//
// Limits: the history keeps the last kMaxHistoryLines lines (the oldest go first); at most
// kMaxWaitingLines records wait for the peer, beyond that a received line is shown but not
// forwarded, so a peer cannot grow the queue.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/chat/chat_records.h"

namespace kx::collab::chat {

inline constexpr std::string_view kOwnName = "Berater";
inline constexpr std::string_view kLinkPrefix = "[Link]: ";
inline constexpr std::string_view kInputPlaceholder = "Geben Sie hier Ihre Chatnachricht ein!";
inline constexpr std::string_view kHistoryPlaceholder =
    "Hier erscheinen alle gesendeten und empfangenen Chatnachrichten.";
inline constexpr std::size_t kMaxInputCharacters = 1500;

// One line of the history as the compartment shows it: the header (bold) and the text, in
// italics when the line went to a named recipient.
struct ShownLine {
  std::string sender;     // " " when the line names none
  std::string recipient;  // empty for a line to everybody
  std::string text;  // blanks trimmed, control characters other than tabs and line ends blanked
  bool own = false;

  // "sender: " or "sender an recipient: ".
  std::string Header() const;
  bool ToNamedRecipient() const { return !recipient.empty(); }
  friend bool operator==(const ShownLine&, const ShownLine&) = default;
};

// A record for the peer: a line (own or forwarded) or a pushed link.
struct WaitingRecord {
  enum class Kind { kOwnLine, kForwardedLine, kLink };
  Kind kind;
  ChatLine line;
};
std::string_view ToString(WaitingRecord::Kind kind);

enum class SendOutcome {
  kSent,       // the line (or link) waits for the next cycle
  kEmpty,      // nothing but blanks, or the placeholder: nothing sent
  kNoSession,  // no session runs: nothing sent
  kNoFormat,   // a link push under a version that has no form for it
};
std::string_view ToString(SendOutcome outcome);

// "name: text", how the recording keeps a line.
std::string RecordingLine(const ChatLine& line);

class ChatModel {
 public:
  static constexpr std::size_t kMaxHistoryLines = 5000;
  static constexpr std::size_t kMaxWaitingLines = 1000;

  // Called after every change of what the history, the attention mark or the session state show.
  void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }

  // A session's peer connection is made: lines may be sent from now on, until it ends.
  void SessionStarted();
  void SessionEnded();
  // The session's dialogs close after its end: history, waiting records and attention go.
  void Reset();
  bool SessionRunning() const { return session_running_; }

  // What the records depend on, as the peer exchange knows it: the agreed "CHATVERS" version (0
  // until agreed) and this side's participant handle.
  void SetTerms(std::int32_t version, std::int32_t own_handle);
  std::int32_t Version() const { return version_; }

  // The input's buttons: sending needs a text other than blanks or the placeholder, pushing a
  // link also a link in it.
  static bool CanSend(std::string_view typed);
  static bool CanPushLink(std::string_view typed);

  // A typed line to everybody. The text is cut to kMaxInputCharacters characters.
  SendOutcome Send(std::string_view typed);
  // Below version 2 the link goes as an ordinary line with "[Link]: " in front; at 2 as a
  // pushed link, shown with that prefix in the own history but never forwarded as a line.
  SendOutcome PushLink(std::string_view typed);

  // A line from the peer: shown and forwarded.
  void Receive(const ChatLine& line);

  // The records waiting for the peer, oldest first: the next one, and dropping it once sent.
  bool HasWaiting() const { return !waiting_.empty(); }
  const WaitingRecord& NextWaiting() const { return waiting_.front(); }
  void PopWaiting() { waiting_.pop_front(); }

  const std::deque<ShownLine>& History() const { return history_; }
  // The history as plain text, one line per entry (for the clipboard).
  std::string CopyText() const;

  // The attention mark: set when a line is shown while the compartment is retracted, cleared
  // when it opens.
  void SetPanelOpen(bool open);
  bool PanelOpen() const { return panel_open_; }
  bool Attention() const { return attention_; }

 private:
  ChatLine OwnLine(std::string text) const;
  void Show(const ChatLine& line, bool own);
  void Changed() const;

  std::function<void()> observer_;
  bool session_running_ = false;
  std::int32_t version_ = 0;
  std::int32_t own_handle_ = kNoHandle;
  std::deque<ShownLine> history_;
  std::deque<WaitingRecord> waiting_;
  bool panel_open_ = false;
  bool attention_ = false;
};

}  // namespace kx::collab::chat
